// karte-gross.png and karte.pdf: the slide drawn with cairo, the picture
// written with libpng.
#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "drawn/png_writer.h"
#include "page/page_text.h"
#include "slides/slide.h"

namespace seite {
namespace {

// A drawing that cairo could not make: out of memory it is said as every
// program of the system says it.
void checkDrawn(cairo_t* cr)
{
    const cairo_status_t status = cairo_status(cr);
    if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("cairo: ") + cairo_status_to_string(status));
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

void paint(cairo_t* cr, Rgb c, double alpha = 1)
{
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, alpha);
}

// Centred on (x, y) as the page's figures are.
void centredText(cairo_t* cr, double x, double y, const std::string& text)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_move_to(cr, x - extents.width / 2 - extents.x_bearing, y - extents.height / 2 - extents.y_bearing);
    cairo_show_text(cr, text.c_str());
}

void drawMarker(cairo_t* cr, const SlideMarker& marker, double scale, const PageColours& colours)
{
    const double r = markerRadius(marker, scale);
    if (marker.cluster) {
        cairo_new_path(cr);
        cairo_arc(cr, marker.x, marker.y, r + 3 * scale, 0, 2 * M_PI);
        paint(cr, colours.ink);
        cairo_set_line_width(cr, 2 * scale);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, marker.x, marker.y, r, 0, 2 * M_PI);
    paint(cr, marker.guessed ? colours.background : colours.ink);
    cairo_fill_preserve(cr);
    paint(cr, marker.guessed ? colours.ink : colours.background);
    cairo_set_line_width(cr, (marker.guessed ? 2 : 1.5) * scale);
    if (marker.guessed) {
        const double dashes[] = {3 * scale, 2 * scale};
        cairo_set_dash(cr, dashes, 2, 0);
    }
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    if (marker.count > 1) {
        const std::string count = std::to_string(marker.count);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, scale * (count.size() == 3 ? 10 : count.size() > 3 ? 8 : 12));
        paint(cr, marker.guessed ? colours.ink : colours.background);
        centredText(cr, marker.x, marker.y, count);
    }
}

void drawMap(cairo_t* cr, const Slide& slide)
{
    cairo_save(cr);
    cairo_translate(cr, slide.left, slide.top);
    cairo_scale(cr, slide.scale, slide.scale);
    cairo_new_path(cr);
    for (const auto& line : slide.outline)
        for (std::size_t i = 0; i < line.size(); ++i)
            (i == 0 ? cairo_move_to : cairo_line_to)(cr, line[i].x, line[i].y);
    paint(cr, slide.colours.ink);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    for (const SlideTown& town : slide.towns) {
        paint(cr, slide.colours.text, 0.6);
        centredText(cr, town.x, town.y, town.name);
    }
    for (const SlideMarker& marker : slide.markers) drawMarker(cr, marker, slide.markerScale, slide.colours);
    cairo_restore(cr);
}

void drawLegend(cairo_t* cr, const Slide& slide)
{
    const double x = Slide::kWidth - 60 - 560;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 44);
    paint(cr, slide.colours.text);
    cairo_move_to(cr, x, 60 + 48);
    cairo_show_text(cr, shortened(slide.title, 22).c_str());
    double y = 60 + 140;
    for (const LegendEntry& entry : slideLegend(slide)) {
        cairo_save(cr);
        cairo_translate(cr, x, y - 24);
        cairo_scale(cr, 1.4, 1.4);
        drawMarker(cr, {24, 24, entry.count, entry.cluster, entry.guessed}, 1, slide.colours);
        cairo_restore(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 24);
        paint(cr, slide.colours.text);
        cairo_move_to(cr, x + 80, y + 9);
        cairo_show_text(cr, std::string(entry.text).c_str());
        y += 72;
    }
    cairo_set_font_size(cr, 18);
    cairo_text_extents_t extents;
    const std::string credit(kSlideCredit);
    cairo_text_extents(cr, credit.c_str(), &extents);
    cairo_move_to(cr, Slide::kWidth - 60 - extents.x_advance, Slide::kHeight - 24);
    cairo_show_text(cr, credit.c_str());
}

}  // namespace

std::string slidePng(const Slide& slide)
{
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, Slide::kWidth, Slide::kHeight),
                    cairo_surface_destroy);
    Context cr(cairo_create(surface.get()), cairo_destroy);
    paint(cr.get(), slide.colours.background);
    cairo_paint(cr.get());
    drawMap(cr.get(), slide);
    drawLegend(cr.get(), slide);
    cairo_surface_flush(surface.get());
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
        const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < Slide::kWidth; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, row + 4 * x, sizeof pixel);
            *out++ = static_cast<unsigned char>(pixel >> 16);
            *out++ = static_cast<unsigned char>(pixel >> 8);
            *out++ = static_cast<unsigned char>(pixel);
        }
    }
    return rgbPngBytes(Slide::kWidth, Slide::kHeight,
                       std::string_view(reinterpret_cast<const char*>(data), 3u * Slide::kWidth * Slide::kHeight));
}

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string slidePdf(const Slide& slide)
{
    // A4 across, in points; the slide scaled to its width and centred.
    constexpr double kWidth = 841.89, kHeight = 595.28;
    std::string bytes;
    {
        Surface surface(cairo_pdf_surface_create_for_stream(appendBytes, &bytes, kWidth, kHeight),
                        cairo_surface_destroy);
        // The same run gives the same bytes: no clock in the file.
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, "2000-01-01T00:00:00Z");
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, slide.title.c_str());
        Context cr(cairo_create(surface.get()), cairo_destroy);
        const double scale = kWidth / Slide::kWidth;
        cairo_translate(cr.get(), 0, (kHeight - scale * Slide::kHeight) / 2);
        cairo_scale(cr.get(), scale, scale);
        drawMap(cr.get(), slide);
        drawLegend(cr.get(), slide);
        cairo_show_page(cr.get());
        checkDrawn(cr.get());
        cr.reset();
        cairo_surface_finish(surface.get());
    }
    return bytes;
}

}  // namespace seite
