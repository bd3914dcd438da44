/*
 * Has the C runtime give unused heap memory back to Windows.
 */
#include "platform/memory.h"

#include <malloc.h>

namespace tg {

void returnFreedMemory()
{
    _heapmin();
}

} // namespace tg
