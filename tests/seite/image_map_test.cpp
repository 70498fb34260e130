// The hit areas of the image maps fitted to the rings drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "places/image_map.h"
#include "platform/graphics_screen.h"

namespace {

using seite::ImageMap;
using seite::Layout;

const std::string kOpening = "<map name=\"LOKATOR\" id=\"LOKATOR\">\r\n";
const std::string kClosing = "</map>\r\n";

seite::Picture blankPicture(int width, int height)
{
    seite::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    return picture;
}

TEST(TakeDrawnRadii, TheRingAsDrawnAndAtLeastOne)
{
    // Markers as the map run draws them, {r,a}: rings r, r - 1, ... a of
    // them, a single pixel for {1,1}, nothing without {r,a}.
    struct Case {
        const char* what;
        int markerRadius, rings;
        double fullArea, halfArea;  // as the image maps give them
        double full, half;          // the hit areas of the pages
    };
    const Case cases[] = {
        {"{4,2}", 4, 2, 2, 1, 4, 2}, {"{5,1}", 5, 1, 3, 2, 5, 3},    {"{3,1}", 3, 1, 1, 1, 3, 2},
        {"{3,3}", 3, 3, 1, 1, 3, 2}, {"{2,2}", 2, 2, 1, 1, 2, 1},    {"{2,2} of before", 2, 2, 0, 0, 2, 1},
        {"{1,1}", 1, 1, 1, 1, 1, 1}, {"no {r,a}", 0, 0, 1, 1, 1, 1}, {"{30,1}", 30, 1, 28, 14, 30, 15},
    };
    for (const Layout layout : {Layout::Turned, Layout::Wide}) {
        for (const Case& c : cases) {
            const bool turned = layout == Layout::Turned;
            lokator::Surface screen(lokator::GraphicsScreen::kWidth, lokator::GraphicsScreen::kHeight);
            // The marker at screen 300.4, 200.2: turned, the areas lie at
            // 200.2, 339.6 north up.
            if (c.markerRadius == 1 && c.rings == 1) lokator::setPixel(screen, 300.4f, 200.2f, 15);
            for (int k = 0; k < c.rings; ++k) lokator::drawCircle(screen, 300.4f, 200.2f, c.markerRadius - k, 15);
            seite::Picture picture = blankPicture(screen.width, screen.height);
            picture.pixels = screen.pixels;
            const seite::Picture northUp = seite::northUp(picture, layout);
            const std::string coords = turned ? "200.2,339.6," : "300.4,200.2,";
            const std::string half = turned ? "100,170," : "150,100,";
            ImageMap full = seite::parseImageMap(kOpening + " <area shape=\"circle\" coords=\"" + coords +
                                                     seite::coordinateText(c.fullArea) + "\" alt=\"a\">\r\n" + kClosing,
                                                 "LOKATOR.MAP");
            ImageMap small = seite::parseImageMap(
                kOpening + " <area shape=\"circle\" coords=\"" + half + seite::coordinateText(c.halfArea) +
                    "\" alt=\"a\">\r\n" + " <area shape=\"rect\" coords=\"1,1,240,320\" alt=\"b\">\r\n" + kClosing,
                "LOKATOR2.MAP");
            seite::takeDrawnRadii(full, small, northUp, layout);
            EXPECT_EQ(full.areas[0].coords[2], c.full) << c.what << (turned ? " turned" : " wide");
            EXPECT_EQ(small.areas[0].coords[2], c.half) << c.what << (turned ? " turned" : " wide");
            EXPECT_EQ(small.areas[1].coords, (std::vector<double>{1, 1, 240, 320})) << "the rectangle stays";
        }
    }
}

}  // namespace
