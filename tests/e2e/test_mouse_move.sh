# Mouse movement ends the saver only once ten frames have been completed: with Speed=1000 the first
# ten frames take ten seconds, and moves in the first seconds are ignored; with Speed=10 they are
# over at once and a move ends it.
settings Speed=1000
move 1 1
start_saver saver /s
for x in 50 60 70 80 90 100; do
  move "$x" "$x"
  sleep 0.25
done
expect_running "$saver" 0.3
key a
expect_exit "$saver" 0

settings Speed=10
start_saver saver /s
sleep 0.5  # ten frames of 10 ms
move 200 200
expect_exit "$saver" 0 5
