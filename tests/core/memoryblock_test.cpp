/*
 * Checks fw::MemoryBlock and fw::BinaryStream. MemoryBlock is a bounds-checked byte buffer: reads
 * outside its size give zero, an empty optional or a shorter string, and writes there return
 * false. Blocks are made by size, from a string of bytes, or as a read-only view over a shared
 * vector, and + joins two into a new block. BinaryStream opens a path for reading only and reports
 * through fw::OpenError why an open was refused. Each test makes its own files under the gtest
 * temporary folder and removes them before it ends.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "framework/core/BinaryStream.h"
#include "framework/core/MemoryBlock.h"

using fw::MemoryBlock;

// A zero-filled block of six bytes: valid indices run from 0 to 5, so index 6 and index -1 read as
// 0 and refuse writes.
TEST(MemoryBlock, BytesIntegersAndStringsStayInside) {
  MemoryBlock z(6);
  EXPECT_EQ(z.Size(), 6);
  EXPECT_EQ(z.Byte(5), 0);
  EXPECT_TRUE(z.setByte(0, 0xFE));
  EXPECT_FALSE(z.setByte(6, 1));
  EXPECT_FALSE(z.setByte(-1, 1));
  EXPECT_EQ(z.Byte(6), 0);
  EXPECT_EQ(z.Byte(-1), 0);
  const auto b =
      MemoryBlock::FromBytes(std::string("\xFE\xFF\xFF\xFF\x03"
                                         "abc",
                                         8));
  // The four bytes FE FF FF FF, read least significant first, give 0xFFFFFFFE, which is -2 as a
  // signed 32-bit value. At offset 5 only three bytes remain, so there is no value.
  EXPECT_EQ(b.Int32Value(0), -2);
  EXPECT_FALSE(b.Int32Value(5).has_value());
  // PString reads a length byte and then that many bytes: offset 4 holds 3, followed by abc.
  EXPECT_EQ(b.PString(4), "abc");
  EXPECT_EQ(b.PString(5), std::nullopt);  // 'a' says 97 bytes follow
  // Bytes cuts the count to what remains: from offset 6 only two bytes are left.
  EXPECT_EQ(b.Bytes(6, 100), "bc");
}

TEST(MemoryBlock, JoinedBlocksReadAcrossTheirBorder) {
  const auto a = MemoryBlock::FromBytes("\x01\x02\x03");
  const auto b = MemoryBlock::FromBytes("\x04\x05");
  const MemoryBlock ab = a + b;
  EXPECT_EQ(ab.Size(), 5);
  EXPECT_EQ(ab.Byte(3), 4);
  // Offset 1 spans the border between the two blocks. Bytes 02 03 from a and 04 05 from b, read
  // least significant first, give 0x05040302.
  EXPECT_EQ(ab.Int32Value(1), 0x05040302);
  EXPECT_EQ(ab.Bytes(0, 5), "\x01\x02\x03\x04\x05");
  EXPECT_EQ(a.Size(), 3);  // operands unchanged
  const MemoryBlock same = a;
  // A copy counts as the same block as its source; a block built by + does not.
  EXPECT_TRUE(same.SameAs(a));
  EXPECT_FALSE(ab.SameAs(a));
}

TEST(BinaryStream, ReadsWithoutChangingTheFile) {
  const std::string path = testing::TempDir() + "stream_test.bin";
  // The ofstream is a temporary, so it is flushed and closed at the end of this statement, before
  // stat records the file's times.
  std::ofstream(path, std::ios::binary) << std::string("0123456789");
  struct stat before = {};
  stat(path.c_str(), &before);
  auto s = fw::BinaryStream::Open(path);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Length(), 10u);
  EXPECT_EQ(s->Read(4), "0123");
  EXPECT_FALSE(s->Eof());
  // ReadBlock asks for 100 bytes but gets the six that are left. Reaching the end sets Eof but not
  // Failed.
  EXPECT_EQ(s->ReadBlock(100).Bytes(0, 100), "456789");
  EXPECT_TRUE(s->Eof());
  EXPECT_FALSE(s->Failed());
  EXPECT_EQ(s->Read(4), "");
  s->Close();
  struct stat after = {};
  stat(path.c_str(), &after);
  // Equal modification times, down to the nanosecond, show that opening, reading and closing wrote
  // nothing to the file.
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
  std::remove(path.c_str());
}

// Names are bytes: one that is not UTF-8 (a Latin-1 "é") opens as given,
// and through a link with a UTF-8 name, the way round for the open dialog.
TEST(BinaryStream, OpensANameThatIsNotUtf8AndALinkToIt) {
  const std::string path = testing::TempDir() + "\xE9vidence.img";
  const std::string link = testing::TempDir() + "evidence-link.img";
  std::ofstream(path, std::ios::binary) << std::string("abc");
  ::unlink(link.c_str());
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  // The raw name and the link to it must both open and read the same three bytes.
  for (const std::string& p : {path, link}) {
    auto s = fw::BinaryStream::Open(p);
    ASSERT_TRUE(s) << p;
    EXPECT_EQ(s->Read(10), "abc");
  }
  ::unlink(link.c_str());
  std::remove(path.c_str());
}

// What cannot be opened is refused, and why is told: a FIFO or a socket
// could block a read forever, and neither they nor a folder or a
// character device are a file or a storage device.
TEST(BinaryStream, RefusesWhatCouldBlockOrIsNoFileAndSaysWhy) {
  using Kind = fw::OpenError::Kind;
  const std::string dir = testing::TempDir();
  const std::string fifo = dir + "stream_fifo", sock = dir + "stream_sock";
  ::unlink(fifo.c_str());
  ::unlink(sock.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
  // Binding creates the socket file at the path; snprintf cuts the path to fit sun_path.
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Expected kind and errno for each path. Where error is 0, only the kind tells why the open was
  // refused.
  const struct {
    std::string path;
    Kind kind;
    int error;
  } cases[] = {
      {fifo, Kind::NotFileOrDevice, 0},
      {sock, Kind::NotFileOrDevice, ENXIO},
      {dir, Kind::NotFileOrDevice, 0},
      {"/dev/null", Kind::NotFileOrDevice, 0},
      {dir + "does-not-exist", Kind::NotFound, ENOENT},
      {dir + std::string(5000, 'x'), Kind::Other, ENAMETOOLONG},
  };
  for (const auto& c : cases) {
    fw::OpenError why;
    EXPECT_FALSE(fw::BinaryStream::Open(c.path, &why)) << c.path;
    EXPECT_EQ(why.kind, c.kind) << c.path;
    EXPECT_EQ(why.error, c.error) << c.path;
  }
  ::close(s);
  ::unlink(fifo.c_str());
  ::unlink(sock.c_str());
}

// A device or file that only its owner may read: what an examiner meets
// when they forget the administrator's rights for /dev/sdb. Root reads
// anything, so as root the open is tried by a child that has given its
// rights up.
TEST(BinaryStream, AFileThatMayNotBeReadIsAccessDenied) {
  const std::string path = testing::TempDir() + "stream_locked.bin";
  std::ofstream(path, std::ios::binary) << "locked";
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  // Without root, every permission bit is cleared so that even the owner may not read. As root,
  // the file stays 0600 and the child below gives root up, so reading would need the owner's bits.
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child ends with _exit, so the forked copy of the test runner runs no exit handlers. Its
  // exit status carries the result back to the parent.
  if (child == 0) {
    // Supplementary groups and the group ids are changed before the user id, because once
    // setresuid gives up root the process can no longer change its groups. Any failure here exits
    // with 10.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                             ::setresuid(65534, 65534, 65534) != 0))
      ::_exit(10);
    fw::OpenError why;
    const bool opened = fw::BinaryStream::Open(path, &why) != nullptr;
    ::_exit(opened ? 11 : why.kind == fw::OpenError::AccessDenied && why.error == EACCES ? 0 : 12);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The file is removed before the assertions, which return early on failure.
  std::remove(path.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: rights not given up, 11: opened, 12: another reason";
}

TEST(BinaryStream, AFileTruncatedWhileReadIsAFailure) {
  const std::string path = testing::TempDir() + "stream_trunc.bin";
  std::ofstream(path, std::ios::binary) << std::string(1000, 'x');
  auto s = fw::BinaryStream::Open(path);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Read(100).size(), 100u);
  // The file is cut to 300 bytes after 100 have been read. That leaves 200 to read, fewer than the
  // 1000 it had at open, so the stream reports both end and failure.
  ASSERT_EQ(::truncate(path.c_str(), 300), 0);
  EXPECT_EQ(s->Read(1000).size(), 200u);
  EXPECT_TRUE(s->Eof());
  EXPECT_TRUE(s->Failed());
  std::remove(path.c_str());
}

TEST(MemoryBlockView, ReadOnlyBytesHeldElsewhere) {
  auto bytes = std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3, 4, 5});
  // The view shares ownership of the vector and covers three bytes from its second one: 2, 3 and
  // 4.
  const fw::MemoryBlock v = fw::MemoryBlock::View(bytes, bytes->data() + 1, 3);
  bytes.reset();  // the view keeps them alive
  ASSERT_EQ(v.Size(), 3);
  EXPECT_EQ(v.Byte(0), 2);
  EXPECT_EQ(v.Byte(2), 4);
  EXPECT_EQ(v.Byte(3), 0);
  fw::MemoryBlock w = v;
  // A view is read-only: setByte refuses even a valid index.
  EXPECT_FALSE(w.setByte(0, 9));
  EXPECT_TRUE(w.SameAs(v));
  // Joining gives the view's three bytes followed by the other block's two.
  const fw::MemoryBlock joined = v + fw::MemoryBlock::FromBytes("\x06\x07");
  EXPECT_EQ(joined.Bytes(0, 5), std::string("\x02\x03\x04\x06\x07"));
  // A view with no owner has size 0, whatever length is asked for.
  EXPECT_EQ(fw::MemoryBlock::View(nullptr, nullptr, 3).Size(), 0);
}
