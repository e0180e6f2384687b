#include "base/ticket.h"

// Out of line: GCC 12 mistakes an inlined atomic increment through a shared pointer for
// a write past an empty object (-Wstringop-overflow).

Ticket::Number Ticket::next()
{
    return ++m_current;
}

void Ticket::dropAll()
{
    ++m_current;
}
