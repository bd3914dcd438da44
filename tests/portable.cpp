/*
 * Gives a file a second path: a refused symbolic link leads to a copy, a failed copy throws.
 */
#include "tests/portable.h"

#include <system_error>

namespace tg::test {

namespace fs = std::filesystem;

void linkOrCopy(const fs::path& from, const fs::path& to)
{
    std::error_code failed;
    fs::create_symlink(from, to, failed);
    if (failed)
        fs::copy_file(from, to);
}

} // namespace tg::test
