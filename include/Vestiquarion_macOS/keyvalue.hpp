#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Key-value encoding: query strings and header parameter lists from dictionaries, and merging maps.

#include "Vestiquarion_macOS/keyvalue/merge.hpp"
#include "Vestiquarion_macOS/keyvalue/query.hpp"
