/*
 * Wraps a boolean in a newly made shared object.
 */
#include "model/QKRedEyeMover/QKBoolValue.h"

std::shared_ptr<QKBoolValue> QKBoolValue::initWithBoolen(bool value)
{
    return std::make_shared<QKBoolValue>(value);
}
