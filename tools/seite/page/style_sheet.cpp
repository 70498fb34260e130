#include "page/style_sheet.h"

#include "map/north_up.h"
#include "page/index_content.h"
#include "page/page_text.h"
#include "page/svg_markers.h"
#include "places/clusters.h"

namespace seite {
namespace {

// The colours as custom properties, so that a dark page changes them alone.
std::string colourProperties(const PageColours& c)
{
    return "--i:" + colourText(c.ink) + ";--b:" + colourText(c.background) + ";--t:" + colourText(c.text) +
           ";--l:" + colourText(c.link) + ";--q:" + colourText(c.quiet);
}

std::string colourRules(const SheetInput& in)
{
    std::string css = ":root{" + colourProperties(in.colours) + "}\n";
    if (in.dark)
        css += "@media (prefers-color-scheme:dark){:root{" + colourProperties(*in.dark) + ";color-scheme:dark}}\n";
    return css;
}

std::string pageRules()
{
    std::string css;
    css += "*{box-sizing:border-box}\n";
    css +=
        "body{margin:0 auto;padding:0 8px 2rem;max-width:64rem;font-family:system-ui,sans-serif;line-height:1.45;"
        "color:var(--t);background:var(--b);overflow-wrap:anywhere}\n";
    css += "h1{font-size:1.4rem;line-height:1.2;margin:.4rem 0}\n";
    css += "h2{font-size:1.2rem;margin:1.5rem 0 .5rem;scroll-margin-top:.5rem}\n";
    css += "a{color:var(--l)}\n";
    css += "a:focus-visible{outline:3px solid var(--t);outline-offset:2px}\n";
    // Out of sight and out of the flow until it has the focus.
    css += ".skip{position:absolute;left:8px;top:-5rem;padding:0 .5rem;background:var(--b);z-index:4}\n";
    css += ".skip:focus{top:.25rem}\n";
    // Every link a target of at least 24 by 24 CSS pixels; the list's lines
    // are 24 pixels apart, each link on a line of its own, which spares
    // thousands of them a box of their own.
    css += ".skip,.k,.info a{display:inline-block;min-width:24px;min-height:24px;line-height:24px}\n";
    // A label or link isolated, as <bdi> would: its direction marks stay in it.
    css += ".orte a,.info a{unicode-bidi:isolate}\n";
    return css;
}

// The figures of one set of markers at 11.5 CSS pixels where the set is
// drawn narrowest, grown with its hit box.
std::string setSizes(std::string_view set, double hitSize)
{
    return "." + std::string(set) + " .n{font-size:" + pixels(11.5 * cssPixel(hitSize)) + "px}\n";
}

std::string mapRules(const SheetInput& in)
{
    const std::string smallest = pixels(kSmallestDrawnWidth + 15);
    const std::string ratio =
        pixels(lokator::northUpWidth(in.frame)) + " / " + pixels(lokator::northUpHeight(in.frame));
    std::string css = ".karte{margin:0}\n";
    // The whole outline in the window's height, and never narrower than on
    // the phone the markers are joined for, unless the window is; on a wide
    // screen never narrower than its own markers are joined for.
    css += ".karte svg{display:block;margin:0 auto;height:auto;width:max(min(100%,calc((100vh - 4.5rem) * " + ratio +
           ")),min(100%," + smallest + "px))}\n";
    css += ".s2{display:none}\n";
    css += "@media (min-width:" + std::to_string(kWideWindow) + "px){.s1{display:none}.s2{display:inline}" +
           ".karte svg{width:max(" + pixels(kWideDrawnWidth) + "px,min(100%,calc((100vh - 4.5rem) * " + ratio +
           ")))}}\n";
    css += ".grenze{fill:none;stroke:var(--i);stroke-width:1.5;stroke-linejoin:round}\n";
    // The towns' names over outline and markers, each on a halo of the
    // ground, and no obstacle to a tap.
    css +=
        ".st{font:13px system-ui,sans-serif;fill:var(--q);text-anchor:middle;dominant-baseline:central;"
        "stroke:var(--b);stroke-width:3px;stroke-linejoin:round;paint-order:stroke;pointer-events:none}\n";
    css += "g.s2 .st{font-size:" + pixels(13 * in.wideHitSize / in.hitSize) + "px}\n";
    css += ".ort,.ort:focus-visible{outline:none}\n";
    css += ".hit{fill:transparent}\n";
    css += ".ort circle{fill:var(--i);stroke:var(--b);stroke-width:1.5}\n";
    css += ".ort .ring{fill:none;stroke:var(--i);stroke-width:2}\n";
    css += ".ort.g circle{fill:var(--b);stroke:var(--i);stroke-width:2;stroke-dasharray:3 2}\n";
    // A crowd that holds guessed lines: its ring dashed, its disc whole.
    css += ".ort.gg .ring{stroke-dasharray:4 3}\n";
    css +=
        ".n{fill:var(--b);font:bold 12px system-ui,sans-serif;letter-spacing:-.03em;text-anchor:middle;"
        "dominant-baseline:central;pointer-events:none}\n";
    css += ".g .n,.n.g{fill:var(--i)}\n";
    css += setSizes("s1", in.hitSize) + setSizes("s2", in.wideHitSize);
    css += ".ort:focus-visible .hit,.ort:target .hit{stroke:var(--t);stroke-width:2.5}\n";
    // A marker's name, shown by its interest (hover or focus) over every
    // marker and gone with Escape: over the marker's box, its share of its
    // width left of the marker the marker's share of the map's, so that it
    // stays within the map and never covers its own marker.
    css += ".karte svg{anchor-name:--karte}\n";
    css +=
        ".nm{position:fixed;position-anchor:--karte;inset:auto;margin:0;left:calc(anchor(left) + "
        "anchor-size(width) * var(--nx));top:calc(anchor(top) + anchor-size(height) * var(--ny));"
        "translate:calc(var(--nx) * -100%) var(--nt,-100%);width:max-content;max-width:anchor-size(width);padding:0 "
        ".4rem;"
        "border:2px solid var(--i);border-radius:4px;background:var(--b);color:var(--t);"
        "font:16px/1.4 system-ui,sans-serif}\n";
    // A browser that knows no popover shows the names nowhere, not under
    // the map.
    css += ".nm{display:none}.nm:popover-open{display:block}\n";
    return css + in.markerRules;
}

// A marker's card: hidden until it is the page's target, then fixed at the
// window's foot over the page, so that the map stays where it was and the
// page's height never changes.
std::string cardRules()
{
    std::string css;
    css += ".info{display:none;white-space:normal;text-indent:0;line-height:1.45}\n";
    // Whatever has the focus while a card is open scrolls clear of it.
    css += "html:has(.info:target){scroll-padding-bottom:calc(55vh + 24px)}\n";
    const std::string look =
        "position:fixed;z-index:3;max-height:55vh;overflow:auto;padding:.4rem .75rem .6rem;background:var(--b);"
        "border:2px solid var(--i);border-radius:6px;box-shadow:0 2px 12px #0008";
    css += ".info:target{display:block;" + look + ";left:8px;right:8px;bottom:8px;margin:0 auto;max-width:24rem}\n";
    css += "@media (min-width:" + std::to_string(kWideWindow) +
           "px){.info:target{left:auto;right:1rem;bottom:1rem;width:24rem}}\n";
    // On a wide screen a marker's card stands beside it, on the side with
    // more room, as far above the marker's place as the place lies down the
    // map: within the map, and level with the marker.
    css += "@media (min-width:60rem){.info.b:target{display:contents}.info.b:target>.neben{" + look +
           ";position-anchor:--karte;top:calc(anchor(top) + anchor-size(height) * var(--cy));"
           "left:calc(anchor(left) + anchor-size(width) * var(--cx) - var(--cl,0) * 24rem);width:24rem;"
           "translate:0 calc(var(--cy) * -100%);max-height:min(55vh,anchor-size(height))}}\n";
    // The open card's marker, marked as one with the focus is.
    css +=
        ".wo{position:fixed;position-anchor:--karte;left:calc(anchor(left) + anchor-size(width) * var(--mx));"
        "top:calc(anchor(top) + anchor-size(height) * var(--my));width:calc(anchor-size(width) * var(--mw));"
        "height:calc(anchor-size(height) * var(--mh));border:3px solid var(--t);border-radius:3px;"
        "pointer-events:none}\n";
    css += "@media (min-width:" + std::to_string(kWideWindow) + "px){.info:not(.b) .wo{display:none}}\n";
    css += ".info h2{margin:0 2.5rem .2rem 0;font-size:1.1rem}\n";
    css += ".info p,.info ul{margin:.2rem 0}\n.info ul{padding-left:1.25rem}\n";
    css += ".info .zu{position:absolute;top:.3rem;right:.4rem;text-align:center;font-weight:bold}\n";
    return css;
}

std::string listRules()
{
    std::string css;
    css += ".legende{display:flex;flex-wrap:wrap;gap:.25rem 1.25rem;padding:0;list-style:none}\n";
    css += ".legende svg{width:1.5em;height:1.5em;vertical-align:middle}\n";
    css += ".legende .n{font-size:16px}\n.legende .skala{width:96px;height:36px}\n.skala .n{font-size:11.5px}\n";
    css += ".orte{padding-left:1.25rem}\n";
    // A place and its lines, or a code and its lines, as lines of text
    // under a hanging head: thousands of lines cost no box of their own.
    css +=
        ".orte>li{margin:.35rem 0;padding:.1rem .3rem .1rem 1.5rem;text-indent:-1.25rem;white-space:pre-line;"
        "line-height:24px;scroll-margin-top:1rem}\n";
    css += ".orte>li>ul,.orte details>ul{list-style:none;margin:0;padding:0}\n";
    css += ".orte>li>ul>li,.orte details>ul>li{padding-left:1.25rem;text-indent:-1.25rem}\n";
    css += ".orte details>p{margin:0}\n";
    css += ".orte summary{text-indent:0;width:max-content;max-width:100%}\n";
    // A link to folded lines shows their place's head above them.
    css += ".orte>li:target,.orte details>:target{outline:3px solid var(--t)}\n";
    css += ".orte details>*{scroll-margin-top:4rem}\n";
    css += ".k{font-weight:bold}\n";
    css += ".g{font-style:normal;font-weight:bold}\n";
    css += ".u{font-family:monospace}\n";
    css += "footer{margin-top:2rem;font-size:small}\n";
    return css;
}

// On paper, A4 or Letter upright: title, map and legend fill the first
// page, the list follows in columns; links print as text.
std::string printRules(const lokator::MapFrame& frame)
{
    // The map's height on the first page leaves room for the title and the
    // legend on Letter, the shorter of the two.
    constexpr double kMapHeightMm = 180;
    const std::string width = pixels(lokator::northUpWidth(frame)), height = pixels(lokator::northUpHeight(frame));
    std::string css = "@media print{\n";
    css += "@page{margin:12mm}\n";
    css += "body{max-width:none;padding:0}\n";
    css += "a{color:inherit;text-decoration:none}\n";
    css += ".karte svg{width:min(100%,calc(" + pixels(kMapHeightMm) + "mm * " + width + " / " + height +
           "));height:auto}\n";
    css += "header,.karte,.legende,.druck{break-inside:avoid}\n";
    css += ".druck{display:block}\n";
    // The list starts a page of its own; its heading stays with it, and a
    // place of many lines may break, so that no page is left with the
    // heading alone.
    css += "main>section:first-of-type{break-before:page}\n";
    css += "h2{break-after:avoid}\n";
    css += ".orte{columns:2 16em;column-gap:2rem}\n";
    css += ".orte li li{break-inside:avoid}\n";
    css += ".orte summary{display:none}\n";
    css += ".orte details::details-content{content-visibility:visible}\n";
    // A long list prints a line per place, its count and codes, from a
    // list of its own (printList()) in place of the page's.
    css += ".knapp .druckliste{display:block;break-before:page}\n";
    css += ".knapp section[aria-labelledby=orte]{display:none}\n";
    css +=
        ".druckliste ol{columns:3 14em;column-gap:1.5rem;font-size:9pt;line-height:1.25;padding:0;"
        "list-style:none}\n";
    css += ".druckliste li{break-inside:avoid;margin:0 0 .2em}\n";
    css += "nav,.skip,.info:target{display:none}\n";
    return css + "}\n";
}

}  // namespace

std::string styleSheet(const SheetInput& input)
{
    // The total and the credit beside the map, for the printed first page.
    return colourRules(input) + pageRules() + ".druck,.druckliste{display:none}\n" + mapRules(input) + cardRules() +
           listRules() + printRules(input.frame);
}

}  // namespace seite
