#pragma once

// Key-value encoding: query strings and header parameter lists from dictionaries, and merging maps.

#include "Vestiquarion_macOS/keyvalue/merge.hpp"
#include "Vestiquarion_macOS/keyvalue/query.hpp"
