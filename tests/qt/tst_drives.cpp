// The drive table: which mounted file systems count as drives, and which drive holds a path.
#include <QTest>
#include <string>
#include <vector>

#include "drives.h"

using Strings = std::vector<std::string>;
// Makes the list a type the meta-object system knows, which is how a table row carries its drives
// column from DriveOfPath_data to QFETCH.
Q_DECLARE_METATYPE(Strings)

namespace {

// A desktop's mount table, shortened: the kernel's own file systems, the user's disks, removable
// media, a network mount, snaps, a mount point with a space, and a stacked mount.
constexpr char kDesktop[] =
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

}  // namespace

// The cases go from the parser to the filter to the lookup. Each works on mount text given here,
// apart from one call that reads the running machine's own table.
class TestDrives : public QObject {
  Q_OBJECT

 private slots:
  // Seven lines go in and three come out. A line that can't be used is skipped without ending the
  // parse, since the last line is still found after four bad ones.
  void ParsesFieldsEscapesAndOptionalTags() {
    // The doubled backslashes put the octal escapes of the mount table into the text: \040 is a
    // space, \011 a tab and \134 a backslash. The first two lines carry two optional tags and
    // none, so the type has to be found by the lone dash and not by counting fields.
    const auto mounts = hoverkin::ParseMountInfo(
        "36 35 98:0 /mnt1 /mnt/a\\040b\\011c\\134d rw,noatime master:1 shared:2 - ext3 /dev/r rw\n"
        "37 35 98:0 / /no/optional/fields rw - xfs /dev/s rw\n"
        "garbage line\n"
        "38 35 98:0 / /missing/dash rw ext4 /dev/t rw\n"
        "39 35 98:0 / /missing/type rw -\n"
        "\n"
        "40 35 98:0 / /last/line/without/newline rw - btrfs /dev/u rw");
    QCOMPARE(mounts.size(), 3u);
    QCOMPARE(mounts[0].mount_point, std::string("/mnt/a b\tc\\d"));
    QCOMPARE(mounts[0].fs_type, std::string("ext3"));
    QCOMPARE(mounts[1].mount_point, std::string("/no/optional/fields"));
    QCOMPARE(mounts[1].fs_type, std::string("xfs"));
    QCOMPARE(mounts[2].mount_point, std::string("/last/line/without/newline"));
  }

  void KeepsTheFileSystemsUsersKeepFilesOn() {
    // The order is by path, not by table position: /mnt/remote comes late in the table but before
    // /run/media here. /home is mounted twice and listed once. The type alone doesn't decide, as
    // the tmpfs on /tmp stays while those on /run and /dev/shm go.
    const Strings expected = {"/",           "/boot/efi",
                              "/home",       "/media/ann/My Disk",
                              "/mnt/remote", "/run/media/ann/USB STICK",
                              "/tmp"};
    QCOMPARE(hoverkin::DrivesFromMountInfo(kDesktop), expected);
  }

  void AContainerKeepsItsOverlayRoot() {
    const char* container =
        "600 500 0:50 / / rw,relatime - overlay overlay rw,lowerdir=/a,upperdir=/b\n"
        "601 600 0:52 / /proc rw - proc proc rw\n"
        "602 600 0:53 / /dev rw - tmpfs tmpfs rw\n"
        "603 600 8:1 /data /workspace rw - ext4 /dev/sda1 rw\n"
        "604 600 8:1 /hosts /etc/hosts rw - ext4 /dev/sda1 rw\n";
    // The mounts whose root field is /data or /hosts count like whole disks, and the tmpfs on /dev
    // is still left out.
    const Strings expected = {"/", "/etc/hosts", "/workspace"};
    QCOMPARE(hoverkin::DrivesFromMountInfo(container), expected);
  }

  void NoTableStillHasTheRoot() {
    QCOMPARE(hoverkin::DrivesFromMountInfo(""), Strings{"/"});
    const Strings real = hoverkin::MountedDrives();
    // Checked before front(), which is undefined on an empty vector. The real table differs
    // between machines, so no more than the leading root is compared.
    QVERIFY(!real.empty());
    QCOMPARE(real.front(), std::string("/"));
  }

  void DriveOfPath_data() {
    QTest::addColumn<Strings>("drives");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("drive");
    const Strings desktop = hoverkin::DrivesFromMountInfo(kDesktop);
    QTest::newRow("on a mounted disk") << desktop << "/home/ann/icons"
                                       << "/home";
    QTest::newRow("the mount point itself") << desktop << "/home"
                                            << "/home";
    // "/homework" starts with the letters of "/home", but the next character is "w" and not a
    // separator, so the path falls to "/".
    QTest::newRow("a prefix is not a folder") << desktop << "/homework/icons"
                                              << "/";
    QTest::newRow("nested mounts: longest wins") << desktop << "/media/ann/My Disk/x"
                                                 << "/media/ann/My Disk";
    QTest::newRow("the root") << desktop << "/"
                              << "/";
    // Although "/" is in the list, a path that doesn't begin with a slash belongs to no drive.
    QTest::newRow("relative path") << desktop << "home/ann"
                                   << "";
    QTest::newRow("empty path") << desktop << ""
                                << "";
    QTest::newRow("drive letter") << desktop << "C:\\ICONS"
                                  << "";
    // Without "/" in the list nothing contains "/etc", and the empty answer says so.
    QTest::newRow("no drive holds it") << Strings{"/home"} << "/etc"
                                       << "";
  }

  void DriveOfPath() {
    QFETCH(Strings, drives);
    QFETCH(QString, path);
    QFETCH(QString, drive);
    QCOMPARE(QString::fromStdString(hoverkin::DriveOfPath(drives, path.toStdString())), drive);
  }
};

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestDrives)
#include "tst_drives.moc"
