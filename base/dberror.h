#pragma once

#include "base/usererror.h"

// A failure of the database engine or of the data layer over it. Statements raise it;
// the handler that ran the statement stops there and the top-level handler shows text().
// Failures outside the database raise a UserError of their own.
class DbError : public UserError
{
public:
    using UserError::UserError;
};
