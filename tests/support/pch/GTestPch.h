// The GoogleTest and standard headers most non-widget tests include, precompiled once per folder.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
