/*
 * Keeps the face's one shared picture store and fills its pointer pictures on demand.
 */
#include "face/engine/TaskBar.h"

#include "platform/runtime/FreshStart.h"
#include "resources/FaceCursors.h"

const platform::Bitmap& TaskBarStore::Cursor(int index)
{
    // Static, so the reference returned for an index outside 0 to 4 stays valid.
    static const platform::Bitmap none;
    if (index < 0 || index > 4)
        return none;
    if (cursors_[index].IsNull())
        cursors_[index] = resources::FaceCursor(index);
    return cursors_[index];
}

TaskBarStore& TaskBar()
{
    static TaskBarStore store;
    static const platform::FreshStart freshStore(store);
    return store;
}
