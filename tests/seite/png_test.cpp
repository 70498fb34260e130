// Pictures as indexed PNG with the bitmap's palette.
#include <gtest/gtest.h>

#include <random>

#include "decoded_png.h"
#include "drawn/png_writer.h"

namespace {

TEST(PngBytes, HoldTheColoursOfEveryPixelWithTheOwnPalette)
{
    for (const auto& [width, height] : {std::pair{480, 640}, std::pair{240, 320}, std::pair{3, 1}}) {
        seite::Picture picture;
        picture.width = width;
        picture.height = height;
        std::mt19937 rng(static_cast<unsigned>(width));
        for (int i = 0; i < width * height; ++i) picture.pixels.push_back(static_cast<std::uint8_t>(rng() % 16));
        for (int i = 0; i < 16; ++i)
            picture.palette[i] = {static_cast<std::uint8_t>(4 * i), static_cast<std::uint8_t>(252 - 4 * i),
                                  static_cast<std::uint8_t>(16 * i)};

        const std::string png = seite::pngBytes(picture);
        const seite_test::PngHeader header = seite_test::pngHeader(png);
        EXPECT_EQ(header.width, static_cast<std::uint32_t>(width));
        EXPECT_EQ(header.height, static_cast<std::uint32_t>(height));
        EXPECT_EQ(header.colourType, 3) << "indexed";
        EXPECT_EQ(header.bitDepth, 4);
        const auto plte = png.find("PLTE");
        ASSERT_NE(plte, std::string::npos);
        EXPECT_EQ(png.substr(plte - 4, 4), std::string("\0\0\0\x30", 4)) << "16 entries";

        const seite_test::DecodedPng decoded = seite_test::decodePng(png);
        ASSERT_TRUE(decoded.ok) << decoded.message;
        ASSERT_EQ(decoded.width, width);
        ASSERT_EQ(decoded.height, height);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const seite::Rgb c = picture.palette[picture.at(x, y)];
                const std::uint32_t want = static_cast<std::uint32_t>(c.red) << 16 | c.green << 8 | c.blue;
                if (decoded.colourAt(x, y) != want && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
            }
        }
    }
}

}  // namespace
