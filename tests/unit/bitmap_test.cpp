#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "map/bitmap.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/graphics_screen.h"
#include "platform/run_error.h"

namespace lokator {
namespace {

constexpr std::int32_t entry(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

std::uint32_t littleEndian(const std::string& bytes, std::size_t offset, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

std::uint8_t byteAt(const std::string& bytes, std::size_t offset) { return static_cast<unsigned char>(bytes[offset]); }

// The screen as a file reader sees it: pixel rows bottom up, two pixels a byte.
Surface pixelsOf(const std::string& bytes)
{
    const int width = static_cast<int>(littleEndian(bytes, 18, 4));
    const int height = static_cast<int>(littleEndian(bytes, 22, 4));
    const std::size_t start = littleEndian(bytes, 10, 4);
    Surface surface(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t row = static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width / 2);
            const std::uint8_t pair = byteAt(bytes, start + row + static_cast<std::size_t>(x / 2));
            surface.pixels[static_cast<std::size_t>(y * width + x)] = x % 2 == 0 ? pair >> 4 : pair & 15;
        }
    }
    return surface;
}

const std::array<std::int32_t, 16> kGreys = [] {
    std::array<std::int32_t, 16> palette{};
    for (int i = 0; i < 16; ++i) palette[static_cast<std::size_t>(i)] = entry(4 * i, 4 * i, 4 * i);
    return palette;
}();

TEST(Bitmap, HeaderDescribesA640By480FourBitFile)
{
    const std::string bytes = bitmapBytes(Surface(GraphicsScreen::kWidth, GraphicsScreen::kHeight), kGreys);
    ASSERT_EQ(bytes.size(), 153718u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    const struct {
        const char* field;
        std::size_t offset, size;
        std::uint32_t value;
    } fields[] = {
        {"file size", 2, 4, 153718},
        {"reserved", 6, 4, 0},
        {"offset of the pixel rows", 10, 4, 118},
        {"info header size", 14, 4, 40},
        {"width", 18, 4, 640},
        {"height", 22, 4, 480},
        {"planes", 26, 2, 1},
        {"bits per pixel", 28, 2, 4},
        {"compression", 30, 4, 0},
        {"size of the pixel rows", 34, 4, 153600},
        {"pixels per metre across", 38, 4, 15748},
        {"pixels per metre down", 42, 4, 15748},
        {"colours used", 46, 4, 0},
        {"important colours", 50, 4, 0},
    };
    for (const auto& f : fields) EXPECT_EQ(littleEndian(bytes, f.offset, f.size), f.value) << f.field;
}

TEST(Bitmap, PaletteIsWrittenBlueGreenRedZeroInStepsOfFour)
{
    std::array<std::int32_t, 16> palette{};
    for (int i = 0; i < 16; ++i) palette[static_cast<std::size_t>(i)] = entry(i, 63 - i, (5 * i) % 64);
    const std::string bytes = bitmapBytes(Surface(), palette);
    for (int i = 0; i < 16; ++i) {
        const std::size_t at = 54 + 4 * static_cast<std::size_t>(i);
        EXPECT_EQ(byteAt(bytes, at), 4 * ((5 * i) % 64)) << "blue of " << i;
        EXPECT_EQ(byteAt(bytes, at + 1), 4 * (63 - i)) << "green of " << i;
        EXPECT_EQ(byteAt(bytes, at + 2), 4 * i) << "red of " << i;
        EXPECT_EQ(byteAt(bytes, at + 3), 0) << "fourth byte of " << i;
    }
}

TEST(Bitmap, EachPixelLandsInItsNibble)
{
    const struct {
        int x, y;
        std::uint8_t colour;
        std::size_t offset;
        std::uint8_t byte;
    } cases[] = {
        {0, 479, 15, 118, 0xF0},  // bottom left: the first pixel in the file
        {1, 479, 15, 118, 0x0F},
        {2, 478, 9, 118 + 320 + 1, 0x90},
        {0, 0, 15, 118 + 479 * 320, 0xF0},
        {638, 0, 15, 153717, 0xF0},
        {639, 0, 15, 153717, 0x0F},  // top right: the last nibble of the file
        {5, 10, 7, 118 + 469 * 320 + 2, 0x07},
    };
    for (const auto& c : cases) {
        Surface screen(GraphicsScreen::kWidth, GraphicsScreen::kHeight);
        setPixel(screen, static_cast<float>(c.x), static_cast<float>(c.y), c.colour);
        const std::string bytes = bitmapBytes(screen, kGreys);
        ASSERT_EQ(bytes.size(), kBitmapFileSize);
        for (std::size_t i = kBitmapPixelOffset; i < bytes.size(); ++i)
            ASSERT_EQ(byteAt(bytes, i), i == c.offset ? c.byte : 0) << "at " << i << " for " << c.x << ", " << c.y;
    }
}

TEST(Bitmap, MapScreenReadsBackAsItWasDrawn)
{
    GraphicsScreen screen;
    screen.switchOn();
    for (int i = 0; i < 40; ++i)
        screen.line(static_cast<float>(37 * i % 700) - 30, static_cast<float>(53 * i % 520) - 20,
                    static_cast<float>(91 * i % 660), static_cast<float>(17 * i % 500));
    for (int i = 0; i < 60; ++i) screen.circle(static_cast<float>(11 * i), static_cast<float>(8 * i), 1 + i % 5);
    const std::string bytes = bitmapBytes(screen.surface(), kGreys);

    EXPECT_EQ(pixelsOf(bytes).pixels, screen.surface().pixels);
    std::set<int> pixelBytes;
    for (std::size_t i = kBitmapPixelOffset; i < bytes.size(); ++i) pixelBytes.insert(byteAt(bytes, i));
    EXPECT_EQ(pixelBytes, (std::set<int>{0x00, 0x0F, 0xF0, 0xFF}));
}

TEST(Bitmap, ContrastRatioOfTheWrittenColours)
{
    const struct {
        std::int32_t a, b;
        double ratio;
    } cases[] = {
        {entry(0, 0, 0), entry(0, 0, 0), 1.0},
        {entry(37, 5, 60), entry(37, 5, 60), 1.0},
        {entry(0, 0, 0), entry(63, 63, 63), 20.468906},  // 252 is the brightest byte written
        {entry(63, 0, 0), entry(0, 0, 0), 5.139089},
        {entry(0, 63, 0), entry(0, 0, 0), 14.924161},
        {entry(0, 0, 63), entry(0, 0, 0), 2.405655},
        {entry(2, 2, 2), entry(0, 0, 0), 1.048564},  // dark enough for the linear part of the curve
        {entry(10, 20, 30), entry(40, 50, 60), 4.788823},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 1e-6) << c.a << " against " << c.b;
        EXPECT_NEAR(contrastRatio(c.b, c.a), c.ratio, 1e-6) << c.b << " against " << c.a;
    }
}

TEST(Bitmap, PaletteIsDrawnRedGreenBlueWithTheBorderStandingOut)
{
    int redrawn = 0;
    for (std::int32_t time = 0; time < 400000; time += 97) {
        FixedClock clock(time), twinClock(time);
        RandomNumbers random(clock), twin(twinClock);
        const std::array<std::int32_t, 16> palette = drawCapturePalette(random);
        ASSERT_EQ(clock.reads(), 1) << "reseeded once, from the clock";

        twin.reseedFromClock();
        auto component = [&] { return static_cast<int>(twin.next() * 64.0); };
        auto nextEntry = [&] {
            const int r = component(), g = component();
            return entry(r, g, component());
        };
        for (std::size_t i = 0; i < 15; ++i) ASSERT_EQ(palette[i], nextEntry()) << "entry " << i << " at " << time;
        std::int32_t border = nextEntry();
        if (contrastRatio(border, palette[0]) < kMinimumContrast) {
            ++redrawn;
            while (contrastRatio(border, palette[0]) < kMinimumContrast) border = nextEntry();
        }
        ASSERT_EQ(palette[15], border) << "at " << time;
        ASSERT_GE(contrastRatio(palette[15], palette[0]), kMinimumContrast) << "at " << time;
    }
    EXPECT_GT(redrawn, 100) << "the rule was hardly put to the test";
}

TEST(Bitmap, SameClockSameFile)
{
    GraphicsScreen screen;
    screen.switchOn();
    screen.circle(100, 100, 30);
    auto fileAt = [&](std::int32_t time) {
        FixedClock clock(time);
        RandomNumbers random(clock);
        return bitmapBytes(screen.surface(), drawCapturePalette(random));
    };
    EXPECT_EQ(fileAt(4711), fileAt(4711));
    EXPECT_NE(fileAt(4711).substr(54, 64), fileAt(4712).substr(54, 64));
    EXPECT_EQ(fileAt(4711).substr(kBitmapPixelOffset), fileAt(4712).substr(kBitmapPixelOffset));
}

class BitmapFile : public ::testing::Test {
protected:
    BitmapFile()
    {
        dir = std::filesystem::temp_directory_path() / ("lokator-bitmap-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        screen.switchOn();
        screen.line(-1000, 0, 1000, 479);
        screen.circle(320, 240, 4);
    }
    ~BitmapFile() override
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(dir);
    }
    static std::string contents(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    ErrorCode failureOfCapture()
    {
        try {
            captureScreenToBitmap(screen, random).commit();
        } catch (const RunError& e) {
            return e.code();
        }
        ADD_FAILURE() << "no error";
        return ErrorCode::Stop;
    }
    std::filesystem::path dir, previous;
    GraphicsScreen screen;
    FixedClock clock{123456};
    RandomNumbers random{clock};
};

// The older file stays until the run commits the new one.
TEST_F(BitmapFile, ReplacesAnOlderFileWhenCommitted)
{
    const std::string older(200000, 'x');  // an older, longer file
    std::ofstream(dir / "LOKATOR.BMP", std::ios::binary) << older;
    FileWriter bitmap = captureScreenToBitmap(screen, random);
    EXPECT_EQ(contents(dir / "LOKATOR.BMP"), older);
    bitmap.commit();

    FixedClock twinClock(123456);
    RandomNumbers twin(twinClock);
    EXPECT_EQ(contents(dir / "LOKATOR.BMP"), bitmapBytes(screen.surface(), drawCapturePalette(twin)));
}

TEST_F(BitmapFile, WriteErrorsEndTheRun)
{
    // A device whose every write fails, where the host has one.
    if (std::filesystem::exists("/dev/full")) {
        std::filesystem::create_symlink("/dev/full", dir / "LOKATOR.BMP");
        EXPECT_EQ(failureOfCapture(), ErrorCode::DiskFull);
        std::filesystem::remove(dir / "LOKATOR.BMP");
    }
    std::filesystem::create_directory(dir / "LOKATOR.BMP");
    EXPECT_EQ(failureOfCapture(), ErrorCode::AccessDenied);
}

}  // namespace
}  // namespace lokator
