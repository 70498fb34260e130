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

}  // namespace seite
