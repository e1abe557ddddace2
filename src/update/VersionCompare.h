#pragma once
// Comparison of dotted version texts as the update server's versions are compared.

#include <string>

// Results of CompareVersions.
inline constexpr int kVersionNewer = 1;
inline constexpr int kVersionOlder = -1;
inline constexpr int kVersionEqual = 0;
inline constexpr int kVersionShapeDiffers = 2; // different number of components

// Splits both texts at "."; a different component count gives 2. Otherwise compares the
// components from the left as decimal integers (leading digits, like atoi): 1 when `newest` is
// higher, -1 when it is lower, 0 when all are equal.
int CompareVersions(const std::string& installed, const std::string& newest);
