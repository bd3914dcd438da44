/*
 * Has glibc hand free heap memory back to the system, keeping no spare at the top.
 */
#include "platform/memory.h"

#include <malloc.h>

namespace tg {

void returnFreedMemory()
{
    malloc_trim(0);
}

} // namespace tg
