#pragma once

#include <cstddef>
#include <functional>

namespace pelmo::testing {

// The largest single allocation (operator new) that fn makes. The test program's
// operator new is the probe's, so this sees every allocation of the program.
std::size_t largestAllocation(const std::function<void()>& fn);

// The bytes fn allocates (operator new) in all, freed or not.
std::size_t allocatedBytes(const std::function<void()>& fn);

}  // namespace pelmo::testing
