# The full-screen saver's first picture is drawn by the X server: the captured screen put up, the
# look drawn over it there. That picture is the backdrop the saver then makes itself, pixel for
# pixel, in every look: the dot patterns and their black frame, the negative, black, white. The
# screen the server takes for it is the one a plain capture gets.
#
# The window lies off the screen's origin and its size is no multiple of the 8-pixel patterns, so
# the patterns' anchoring and the frame's right and bottom edges show; under it are the test
# pattern's four colours, its grid and another program's window.
xp pattern
start_host other 400 300 64 48 # background 336699
got=$(timeout 20 "$HK_LOOK_PROBE" 3 5 629 470 0 1 2 3 4 5 -1 | paste -sd ' ')
want="0 differ=0 taken=0 1 differ=0 taken=0 2 differ=0 taken=0 3 differ=0 taken=0"
want+=" 4 differ=0 taken=0 5 differ=0 taken=0 -1 differ=0 taken=0"
assert_eq "$want" "$got" "pixels of the server's first picture that differ from the saver's backdrop"
