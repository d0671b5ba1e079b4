/*
 * Deletes an object only if it consents, finalizing it while overrides still apply.
 */
#include "UBaseObjects.h"

bool TConditionalFreeObject::Free(TConditionalFreeObject* obj)
{
    if (!obj || !obj->CanDestroy())
        return false;
    obj->Finalize();
    delete obj;
    return true;
}
