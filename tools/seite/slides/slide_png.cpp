// karte-gross.png and karte.pdf: the slide drawn with cairo, the picture
// written with libpng.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>
#include <stdexcept>

#include "drawn/png_writer.h"
#include "page/category_marks.h"
#include "page/page_text.h"
#include "slides/slide.h"

namespace seite {
namespace {

// A drawing that cairo could not make: out of memory it is said as every
// program of the system says it.
void checkDrawn(cairo_t* cr)
{
    // A cairo context keeps its first error and ignores the calls after it, so one check at the
    // end of a drawing covers all of its steps.
    const cairo_status_t status = cairo_status(cr);
    if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("cairo: ") + cairo_status_to_string(status));
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

void paint(cairo_t* cr, Rgb c, double alpha = 1)
{
    // Sets the colour for what follows and draws nothing itself; cairo wants each channel from 0
    // to 1.
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, alpha);
}

// Centred on (x, y) as the page's figures are.
void centredText(cairo_t* cr, double x, double y, const std::string& text)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Centres the inked box, not the advance. The bearings lead from the text's origin to that
    // box: with a height of 9 and a y_bearing of -9 the baseline lands 4.5 below y. The caller has
    // to choose font and size first, as the extents depend on them.
    cairo_move_to(cr, x - extents.width / 2 - extents.x_bearing, y - extents.height / 2 - extents.y_bearing);
    cairo_show_text(cr, text.c_str());
}

// The counterpart of markerSvg, with the same radii, strokes and dashes; a change to one belongs
// in the other. It leaves its own colour and font set in the context, so a caller sets them again
// before drawing text.
void drawMarker(cairo_t* cr, const SlideMarker& marker, double scale, double mapScale, PageColours colours)
{
    // A category's marker in its colour and shape.
    if (marker.category >= 0) colours.ink = kCategoryColours[static_cast<std::size_t>(marker.category)];
    const double r = shownRadius(marker, scale, mapScale);
    const bool hollow = marker.guessed && !marker.cluster;
    if (marker.cluster) {
        // Text drawn before leaves a current point, and cairo_arc would draw a line from there to
        // the ring.
        cairo_new_path(cr);
        cairo_arc(cr, marker.x, marker.y, r + 3 * scale, 0, 2 * std::numbers::pi);
        paint(cr, colours.ink);
        cairo_set_line_width(cr, 2 * scale);
        if (marker.guessed) {
            const double dashes[] = {4 * scale, 3 * scale};
            cairo_set_dash(cr, dashes, 2, 0);
        }
        cairo_stroke(cr);
        // The dashes stay in the context until they are reset; without this the circle inside a
        // dashed ring would be dashed too.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    cairo_new_path(cr);
    const std::vector<MarkPoint> corners =
        marker.category < 0 ? std::vector<MarkPoint>()
                            : shapeCorners(shapeOf(static_cast<std::size_t>(marker.category)), marker.x, marker.y, r);
    if (corners.empty()) {
        cairo_arc(cr, marker.x, marker.y, r, 0, 2 * std::numbers::pi);
    } else {
        // With no current point after cairo_new_path, the first cairo_line_to acts as a move, so
        // the first corner needs no case of its own.
        for (const MarkPoint& p : corners) cairo_line_to(cr, p.x, p.y);
        cairo_close_path(cr);
    }
    paint(cr, hollow ? colours.background : colours.ink);
    // Keeps the path, as the stroke below follows the same edge. The stroke comes second so that
    // its inner half lies over the fill.
    cairo_fill_preserve(cr);
    paint(cr, hollow ? colours.ink : colours.background);
    cairo_set_line_width(cr, (hollow ? 2 : 1.5) * scale);
    if (hollow) {
        const double dashes[] = {3 * scale, 2 * scale};
        cairo_set_dash(cr, dashes, 2, 0);
    }
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    if (marker.count > 1) {
        const std::string count = std::to_string(marker.count);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, countSize(marker, scale, mapScale));
        paint(cr, hollow ? colours.ink : colours.background);
        centredText(cr, marker.x, marker.y, count);
    }
}

void drawMap(cairo_t* cr, const Slide& slide, const SlideLayout& layout)
{
    // The save and restore confine the map's shift and scale to this method; drawLegend works in
    // canvas pixels.
    cairo_save(cr);
    cairo_translate(cr, layout.left, layout.top);
    cairo_scale(cr, layout.scale, layout.scale);
    cairo_new_path(cr);
    for (const auto& line : slide.outline)
        for (std::size_t i = 0; i < line.size(); ++i)
            (i == 0 ? cairo_move_to : cairo_line_to)(cr, line[i].x, line[i].y);
    paint(cr, slide.colours.ink);
    // Measured in picture pixels, as the scale is in force when the stroke is made: at a map scale
    // of 0.82 the line is 1.23 canvas pixels wide.
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // Has to equal kTownFontSize, for which slideOf placed the names.
    cairo_set_font_size(cr, 12);
    for (const SlideTown& town : slide.towns) {
        paint(cr, slide.colours.text, 0.6);
        centredText(cr, town.x, town.y, town.name);
    }
    for (const SlideMarker& marker : slide.markers)
        drawMarker(cr, marker, slide.markerScale, layout.scale, slide.colours);
    cairo_restore(cr);
}

void showText(cairo_t* cr, double x, double y, double size, bool bold, const std::string& text, bool atRight = false)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    if (atRight) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text.c_str(), &extents);
        // x is then the right edge. The advance is also what slideTextWidth returns, so a text
        // that was fitted to the column fills it as measured.
        x -= extents.x_advance;
    }
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

void drawLegend(cairo_t* cr, const Slide& slide, const SlideLayout& layout)
{
    // Draws title, total, legend and credit at the places and line distances slideSvg uses. The 28
    // for the total stands for kTotalSize, from which slideLayout reckons the total's baseline.
    const double x = layout.textLeft;
    paint(cr, slide.colours.text);
    for (std::size_t i = 0; i < layout.titleLines.size(); ++i)
        showText(cr, x, layout.titleTop + static_cast<double>(i) * layout.titleSize * 1.2, layout.titleSize, true,
                 layout.titleLines[i]);
    if (!slide.total.empty()) showText(cr, x, layout.totalTop, 28, false, slide.total);
    double y = layout.legendTop;
    for (const LegendEntry& entry : slideLegend(slide)) {
        cairo_save(cr);
        cairo_translate(cr, x, y - 17 * layout.symbolScale);
        cairo_scale(cr, layout.symbolScale, layout.symbolScale);
        drawMarker(cr, {17, 17, entry.count, entry.cluster, entry.guessed, entry.category}, 1, layout.symbolScale,
                   slide.colours);
        cairo_restore(cr);
        // drawMarker has left its own colour in the context, and cairo_restore brings back only
        // what was set at the save.
        paint(cr, slide.colours.text);
        showText(cr, x + 34 * layout.symbolScale + 24, y + layout.legendSize * 0.36, layout.legendSize, false,
                 std::string(entry.text));
        y += layout.legendStep;
    }
    for (std::size_t i = 0; i < layout.creditLines.size(); ++i)
        showText(cr, layout.textLeft + layout.textWidth,
                 layout.creditTop + static_cast<double>(i) * layout.creditSize * 1.3, layout.creditSize, false,
                 layout.creditLines[i], true);
}

}  // namespace

std::string slidePng(const Slide& slide)
{
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, Slide::kWidth, Slide::kHeight),
                    cairo_surface_destroy);
    Context cr(cairo_create(surface.get()), cairo_destroy);
    // A new image surface is black, so the background has to be painted before the map.
    paint(cr.get(), slide.colours.background);
    cairo_paint(cr.get());
    const SlideLayout layout = slideLayout(slide, Slide::kWidth, Slide::kHeight);
    drawMap(cr.get(), slide, layout);
    drawLegend(cr.get(), slide, layout);
    cairo_surface_flush(surface.get());
    // Checked before the pixels are touched: a context made on a failed surface carries that
    // surface's error, and such a surface has no data to give.
    checkDrawn(cr.get());

    // RGB24 keeps a pixel in a native 32-bit word, red in bits 16 to 23. The
    // rows are packed to three bytes a pixel in the surface's own memory: a
    // pixel is read before its bytes are written, and never after a later
    // one's, so the picture is not held twice.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    unsigned char* out = data;
    for (int y = 0; y < Slide::kHeight; ++y) {
        // Rows are read at the stride, at least 4 * 1920 = 7680 bytes apart, and written 5760
        // bytes apart, so the writing falls further behind with each row. The pixel is copied out
        // first because at the very start both places are the same.
        const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < Slide::kWidth; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, row + 4 * x, sizeof pixel);
            *out++ = static_cast<unsigned char>(pixel >> 16);
            *out++ = static_cast<unsigned char>(pixel >> 8);
            *out++ = static_cast<unsigned char>(pixel);
        }
    }
    // The view points into the surface's memory, 6,220,800 bytes of it, so the PNG has to be made
    // while the surface still exists. After the packing the surface no longer holds a picture that
    // cairo could draw on.
    return rgbPngBytes(Slide::kWidth, Slide::kHeight,
                       std::string_view(reinterpret_cast<const char*>(data), 3u * Slide::kWidth * Slide::kHeight));
}

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    // Cairo hands over the PDF in pieces, in order; the closure is the string that slidePdf
    // collects them in.
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

double slideTextWidth(std::string_view text, double size, bool bold)
{
    // Nothing is drawn here; the one pixel is there because cairo measures text only through a
    // context.
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1), cairo_surface_destroy);
    Context cr(cairo_create(surface.get()), cairo_destroy);
    cairo_select_font_face(cr.get(), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr.get(), size);
    cairo_text_extents_t extents;
    // cairo_text_extents reads up to a zero byte, which a string_view need not have.
    const std::string whole(text);
    cairo_text_extents(cr.get(), whole.c_str(), &extents);
    // The advance rather than the inked width: it counts spaces at the ends and the room around
    // the letters, as the text takes them up in a line.
    return extents.x_advance;
}

std::string slidePdf(const Slide& slide, bool upright)
{
    // A4 in points. The page is laid out on a canvas as wide as the slide
    // along its long side, so that a figure is as large as on the slide.
    const double kWidth = upright ? 595.28 : 841.89, kHeight = upright ? 841.89 : 595.28;
    // Canvas pixels to a point: 1920 / 841.89 is about 2.28. Across, the canvas is 1920 x 1357.6;
    // upright it is 1357.6 x 1920, which makes slideLayout put the map between title and legend.
    const double canvas = Slide::kWidth / std::max(kWidth, kHeight);
    std::string bytes;
    {
        // Cairo keeps the address of `bytes` and writes to it until the surface is finished, so
        // the string is declared outside this block.
        Surface surface(cairo_pdf_surface_create_for_stream(appendBytes, &bytes, kWidth, kHeight),
                        cairo_surface_destroy);
        // The same run gives the same bytes: no clock in the file.
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, "2000-01-01T00:00:00Z");
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, slide.title.c_str());
        Context cr(cairo_create(surface.get()), cairo_destroy);
        const SlideLayout layout = slideLayout(slide, kWidth * canvas, kHeight * canvas);
        cairo_scale(cr.get(), 1 / canvas, 1 / canvas);
        // No background is painted, unlike in slidePng; the paper takes its place.
        drawMap(cr.get(), slide, layout);
        drawLegend(cr.get(), slide, layout);
        cairo_show_page(cr.get());
        checkDrawn(cr.get());
        cr.reset();
        // Finishing writes the rest of the file through appendBytes, so `bytes` is complete only
        // after this. The context is let go first, as nothing may be drawn on a finished surface.
        cairo_surface_finish(surface.get());
    }
    return bytes;
}

}  // namespace seite
