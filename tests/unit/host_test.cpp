// The host door's translation of error numbers.

#include "support/host.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace nordtext {
namespace {

// ENOSPC, EFBIG and EDQUOT share 101, ENXIO and ENODEV share 152, and EACCES and EPERM share 5;
// 12345 is none of the listed errors and must give 162, as EIO and EPIPE do.
TEST(Host, MapsHostErrorsToSuiteNumbers) {
    struct Case {
        int host_error;
        int suite_number;
    } cases[] = {
        {ENOSPC, 101}, {EFBIG, 101}, {EDQUOT, 101}, {EROFS, 150}, {ENXIO, 152},
        {ENODEV, 152}, {EACCES, 5},  {EPERM, 5},    {ENOENT, 2},  {ENOTDIR, 3},
        {EIO, 162},    {EPIPE, 162}, {12345, 162},
    };
    for (const Case& c : cases) EXPECT_EQ(c.suite_number, host::suite_error_number(c.host_error));
}

}  // namespace
}  // namespace nordtext
