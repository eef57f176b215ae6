// The reader leaves no file open, whatever it is given and whatever it
// concludes; standard input named as a path is read, never closed; and a
// faulty picture is reported without the mask ever being opened.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/bitmap_cases.h"
#include "common/bitmap_writer.h"
#include "relief/bitmap_pair_reader.h"
#include "tests/support/fed_process.h"
#include "tests/support/temp_dir.h"

namespace {

// The descriptors this process holds, each by number and what it names.
std::string OpenDescriptors()
{
    std::string listing;
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) {
        return "cannot list /proc/self/fd";
    }
    const int own = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == std::to_string(own)) {
            continue;
        }
        char target[256] = {};
        const ssize_t length = readlink(("/proc/self/fd/" + name).c_str(), target, sizeof target - 1);
        listing += name + " -> " + std::string(target, length > 0 ? std::size_t(length) : 0) + "\n";
    }
    closedir(folder);
    return listing;
}

// Puts a socket on descriptor 0 for as long as it lives, fed by a writer
// thread that ends its side of the stream once all is written, and gives
// the test's own standard input back afterwards. The writer's descriptor
// stays open until then, so that it is the same in every listing.
class FedStandardInput {
public:
    explicit FedStandardInput(const std::string& bytes)
    {
        signal(SIGPIPE, SIG_IGN);
        saved_ = fcntl(0, F_DUPFD_CLOEXEC, 3);
        int ends[2] = {-1, -1};
        EXPECT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends));
        EXPECT_EQ(0, dup2(ends[0], 0));
        close(ends[0]);
        feed_ = ends[1];
        writer_ = std::thread([fd = feed_, bytes] {
            WriteAll(fd, bytes);
            shutdown(fd, SHUT_WR);
        });
    }
    ~FedStandardInput()
    {
        // Releases a writer the reader left waiting, then restores.
        dup2(saved_, 0);
        close(saved_);
        writer_.join();
        close(feed_);
    }
    FedStandardInput(const FedStandardInput&) = delete;
    FedStandardInput& operator=(const FedStandardInput&) = delete;

    // The socket is still descriptor 0, open.
    bool StillOpen() const
    {
        struct stat info;
        return fstat(0, &info) == 0 && S_ISSOCK(info.st_mode);
    }

private:
    int saved_ = -1;
    int feed_ = -1;
    std::thread writer_;
};

TEST(ReaderOpenFilesTest, LeavesNoFileOpenWhateverItConcludes)
{
    TempDir dir;
    const std::string good = dir.File("good.bmp");
    ASSERT_TRUE(WriteFileBytes(good, BitmapBytes(BitmapHeader(), CellColour)));
    const std::string missing = dir.File("missing.bmp");
    const std::string& folder = dir.path();
    const std::string before = OpenDescriptors();
    // Every case of the reader's table, as picture and as mask.
    for (const BitmapCase& c : BitmapCases(CellColour)) {
        const std::string path = dir.File(std::string(c.name) + ".bmp");
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        EXPECT_EQ(c.expected, LoadBitmapPair(path.c_str(), good.c_str())) << c.name;
        EXPECT_EQ(before, OpenDescriptors()) << c.name << " as picture";
        EXPECT_EQ(c.expected, LoadBitmapPair(good.c_str(), path.c_str())) << c.name;
        EXPECT_EQ(before, OpenDescriptors()) << c.name << " as mask";
    }
    const struct {
        const std::string& image;
        const std::string& mask;
        LoadResult expected;
    } paths[] = {
        {good, good, LoadOk},
        {missing, good, LoadFileNotFound},
        {good, missing, LoadFileNotFound},
        {folder, good, LoadFileNotFound},
        {good, folder, LoadFileNotFound},
    };
    for (const auto& p : paths) {
        EXPECT_EQ(p.expected, LoadBitmapPair(p.image.c_str(), p.mask.c_str())) << p.image << ", " << p.mask;
        EXPECT_EQ(before, OpenDescriptors()) << p.image << ", " << p.mask;
    }
}

TEST(ReaderOpenFilesTest, ReadsStandardInputWithoutClosingIt)
{
    const std::string good = BitmapBytes(BitmapHeader(), CellColour);
    const std::string eightBit = BitmapWithHeader(CellColour, [](BitmapHeader& h) { h.bitCount = 8; });
    TempDir dir;
    const std::string goodFile = dir.File("good.bmp");
    ASSERT_TRUE(WriteFileBytes(goodFile, good));
    const struct {
        const char* name;
        std::string fed;
        const char* image;
        const char* mask;
        LoadResult expected;
    } cases[] = {
        {"BothFromOneStream", good + good, "/dev/stdin", "/dev/stdin", LoadOk},
        {"MasksFaultFromOneStream", good + eightBit, "/dev/fd/0", "/proc/self/fd/0", LoadBadBitDepth},
        {"PictureFromTheStream", good, "/dev/stdin", goodFile.c_str(), LoadOk},
        {"MaskFromTheStream", good, goodFile.c_str(), "/dev/stdin", LoadOk},
        {"StreamEndsInsideTheMask", good + good.substr(0, 100), "/dev/stdin", "/dev/stdin", LoadBadResolution},
        {"FaultyPictureLeavesTheRestUnread", eightBit + good, "/dev/stdin", "/dev/stdin", LoadBadBitDepth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FedStandardInput input(c.fed);
        const std::string before = OpenDescriptors();
        EXPECT_EQ(c.expected, LoadBitmapPair(c.image, c.mask));
        EXPECT_EQ(before, OpenDescriptors());
        EXPECT_TRUE(input.StillOpen());
    }
}

// Opening a FIFO waits for its writer; a mask opened before the picture
// was judged would wait for ever here.
TEST(ReaderOpenFilesTest, NeverOpensTheMaskOfAFaultyPicture)
{
    TempDir dir;
    const std::string eightBit = dir.File("eight.bmp");
    ASSERT_TRUE(WriteFileBytes(eightBit, BitmapWithHeader(CellColour, [](BitmapHeader& h) { h.bitCount = 8; })));
    const std::string fifo = dir.File("mask.fifo");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    auto load = std::async(std::launch::async, [&] { return LoadBitmapPair(eightBit.c_str(), fifo.c_str()); });
    if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the reader opened the mask of a picture it must refuse";
        // Lets the waiting open through, so that the test can end.
        close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    }
    EXPECT_EQ(LoadBadBitDepth, load.get());
}

}  // namespace
