// A file's extended attributes, its access control list among them
// (system.posix_acl_access), carried over to the file that replaces it.
#pragma once

#include "file_access.h"

// Gives the open file `to` exactly the extended attributes of the file at
// `from`: those it lacks are added, those `from` does not have (an access
// list inherited from the folder, say) are removed. Call after the mode is
// set, since setting an access list sets the group bits of the mode. A
// failure says which attribute the file system refused: a replacement that
// lost its access list would be open to more people than the file it replaces.
FileResult CopyExtendedAttributes(const char* from, int to);
