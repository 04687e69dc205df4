#pragma once
#include "model/Notices.h"

// What a read, a parse or a write did: whether it succeeded, and what the
// user must be told about it, in the order it arose (a refused item, then the
// failure). The caller decides how to tell it.
struct FileResult
{
    bool ok = false;
    Notices notices;

    explicit operator bool() const { return ok; }
};
