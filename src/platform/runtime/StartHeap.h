#pragma once
// The memory the start takes (the toolkit's objects, the window's controls and pictures, the
// fonts' caches: several megabytes) comes from the heap, a page at a time as it is first written.
// On a machine where that first write of a page is costly (a virtual machine whose memory the host
// maps page by page), a start spends more time there than anywhere else. ReadyTheStartHeap(),
// called first thing in main(), grows the heap at once by what a start takes and asks the system
// to back it with large pages where it can: the start's memory then costs a few faults instead of
// a thousand. The heap keeps that room (it is not given back while it stands empty).
namespace platform {

void ReadyTheStartHeap();

}  // namespace platform
