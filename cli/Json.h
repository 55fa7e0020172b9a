#pragma once

#include "core/Json.h"

namespace kavro::cli {
using kavro::jsonNumber;
using kavro::JsonObject;
using kavro::jsonString;
} // namespace kavro::cli
