#pragma once
// The image maps of a map run as the pages take them: read by the core's
// reader beside their writer, the hit areas then fitted to the picture.
#include "lookup/image_map_reader.h"
#include "places/char_references.h"
#include "places/picture.h"

namespace seite {

using lokator::Area;
using lokator::Circle;
using lokator::coordinateText;
using lokator::fitFallbackArea;
using lokator::ImageMap;
using lokator::parseImageMap;
using lokator::Shape;
using lokator::textAsUtf8;

// The areas of both maps (the n-th circle of one is the n-th of the other)
// take the radius of the marker drawn on the north-up picture at full size
// as their hit area, at least 1: an image map's radius is smaller than the
// ring, and is 1 for every marker of radius 3 and less.
void takeDrawnRadii(ImageMap& fullMap, ImageMap& halfMap, const Picture& northUp, Layout layout);
// The same in two steps, so that the maps need not be held at once: the
// full map's radii, in the order of its circles, and the half map's from
// them.
std::vector<double> takeDrawnRadii(ImageMap& fullMap, const Picture& northUp, Layout layout);
void halveRadii(ImageMap& halfMap, const std::vector<double>& radii);

}  // namespace seite
