#pragma once
// The character references of the pages are the core's.
#include "textio/char_references.h"

namespace seite {

using lokator::decodeCharacterReferences;
using lokator::isControlCharacter;
using lokator::referenceAt;

}  // namespace seite
