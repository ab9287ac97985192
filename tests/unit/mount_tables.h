// Mount tables as the kernel writes them in /proc/<pid>/mountinfo.
#pragma once

namespace hoverkin::testing {

// A small table: a space, a tab and a backslash escaped in mount points, a trailing "/", a line
// that is no mount, an empty line and no newline at the end.
constexpr const char* kSmallMountInfo =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
    "40 28 0:40 / /home rw,relatime shared:3 - ext4 /dev/vdb rw\n"
    "41 40 0:41 /data /home/u/data rw - xfs /dev/vdc rw\n"
    "42 28 0:42 / /mnt/my\\040disk rw - vfat /dev/sdb1 rw\n"
    "43 28 0:43 / /mnt/tab\\011and\\134slash rw - tmpfs tmpfs rw\n"
    "44 28 0:44 / /media/ rw - tmpfs tmpfs rw\n"
    "broken line\n"
    "\n"
    "45 28 0:45 / /srv rw - tmpfs tmpfs rw";

// A desktop's table, shortened: the kernel's own file systems, the user's disks, removable
// media, a network mount, snaps, a mount point with a space, and a stacked mount.
constexpr const char* kDesktopMountInfo =
    "22 28 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
    "23 28 0:22 / /sys rw,nosuid shared:2 - sysfs sysfs rw\n"
    "24 28 0:5 / /dev rw,nosuid shared:8 - devtmpfs udev rw,size=8G\n"
    "25 24 0:23 / /dev/pts rw,nosuid shared:3 - devpts devpts rw,gid=5\n"
    "26 28 0:24 / /run rw,nosuid shared:5 - tmpfs tmpfs rw,size=1G\n"
    "28 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
    "29 23 0:6 / /sys/kernel/security rw shared:4 - securityfs securityfs rw\n"
    "30 24 0:25 / /dev/shm rw shared:6 - tmpfs tmpfs rw\n"
    "31 23 0:26 / /sys/fs/cgroup rw shared:9 - cgroup2 cgroup2 rw\n"
    "35 22 0:30 / /proc/sys/fs/binfmt_misc rw shared:13 - autofs systemd-1 rw\n"
    "40 28 259:1 / /boot/efi rw,relatime shared:30 - vfat /dev/nvme0n1p1 rw\n"
    "41 28 259:3 / /home rw,relatime shared:31 - ext4 /dev/nvme0n1p3 rw\n"
    "42 28 0:40 / /tmp rw shared:32 - tmpfs tmpfs rw\n"
    "43 28 7:0 / /snap/core22/1380 ro shared:33 - squashfs /dev/loop0 ro\n"
    "44 26 0:41 / /run/user/1000 rw shared:34 - tmpfs tmpfs rw\n"
    "45 44 0:42 / /run/user/1000/gvfs rw shared:35 - fuse.gvfsd-fuse gvfsd-fuse rw\n"
    "46 26 8:17 / /run/media/ann/USB\\040STICK rw shared:36 - vfat /dev/sdb1 rw\n"
    "47 28 0:43 / /mnt/remote rw shared:37 - fuse.sshfs ann@host: rw\n"
    "48 41 8:33 / /media/ann/My\\040Disk rw shared:38 - ext4 /dev/sdc1 rw\n"
    "49 41 259:3 / /home rw,relatime shared:39 - ext4 /dev/nvme0n1p3 rw\n";

}  // namespace hoverkin::testing
