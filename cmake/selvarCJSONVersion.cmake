# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# The cJSON version a cjson/cJSON.h under DIR declares, into VARIABLE
# ("" when the header says none). Used by the build and by selvar's CMake
# package, which both refuse a cJSON older than the floor.
set(SELVAR_CJSON_FLOOR 1.7.13)
function(selvar_cjson_version dir variable)
  file(STRINGS "${dir}/cjson/cJSON.h" lines REGEX "^#define CJSON_VERSION_(MAJOR|MINOR|PATCH) +[0-9]+")
  string(REGEX REPLACE "#define CJSON_VERSION_[A-Z]+ +" "" numbers "${lines}")
  string(REPLACE ";" "." version "${numbers}")
  set(${variable} "${version}" PARENT_SCOPE)
endfunction()
