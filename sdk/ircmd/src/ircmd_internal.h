// Internal operations of the command library: the open-file table of the command handle.
#pragma once

#include <cstdint>

#include "vdcmd.h"

// Adds an entry for file_name with the lowest free id (0-99); -200 when the name is already open,
// too long (256 characters or more) or an argument is null.
int get_file_id(ircmd_handle* handle, const char* file_name, std::uint32_t* file_id);
// Removes the entry with that id (later entries move down, keeping their order); an id no entry
// has changes nothing. -200 for a null handle or an id of 100 or more.
int delete_file_info_according_file_id(ircmd_handle* handle, int file_id);
// Copies the entry with that id; -200 when there is none.
int get_file_info_according_file_id(ircmd_handle* handle, std::uint32_t file_id,
                                    ircmd_file_info* file_info);
