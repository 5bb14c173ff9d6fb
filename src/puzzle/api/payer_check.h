/*
 * Tells whether the player is a payer, leaving the criterion to implementers.
 */
#pragma once

#include "runtime/object.h"

namespace Mahjong::API {

class IPayerCheck : public virtual Object {
public:
    virtual bool IsPayer() const = 0;
};

}
