# Fails when a source file includes a header its layer may not use.
#   cmake -DSOURCE_DIR=<repository> -P tests/CheckLayers.cmake
#
# Layers, lowest first: text, fileio, support, project, import, windows/rules,
# windows, app. text/ (the tokenizer and the shared string helpers) uses only
# the standard library and fileio/ (safe files) at most text/. The core
# (support, project, import) is plain C++: no Qt header, no window.
# windows/rules holds the windows' rules, plain C++ too: it may use the core
# and itself only. pattern/ and engine/ are programs of their own: of ours
# they use fileio/ and text/ only.

# For each folder, the include prefixes it may not use ("Q": any Qt header).
set(core_forbidden windows/ app/ help/ pattern/ engine/ tests/ Q)
set(folders text fileio support project import windows/rules windows pattern engine)
set(forbidden_text fileio/ support/ project/ import/ ${core_forbidden})
set(forbidden_fileio support/ project/ import/ ${core_forbidden})
set(forbidden_support project/ import/ ${core_forbidden})
set(forbidden_project import/ ${core_forbidden})
set(forbidden_import ${core_forbidden})
set(forbidden_windows/rules ${core_forbidden})
set(forbidden_windows app/ pattern/ engine/ tests/)
set(forbidden_pattern support/ project/ import/ windows/ app/ help/ engine/ tests/ Q)
set(forbidden_engine support/ project/ import/ windows/ app/ help/ pattern/ tests/ Q)

set(violations "")
foreach(folder ${folders})
    set(forbidden ${forbidden_${folder}})
    file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(file ${files})
        file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
        # windows/rules is checked by its own, stricter rule.
        if(folder STREQUAL "windows" AND relative MATCHES "^windows/rules/")
            continue()
        endif()
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
        foreach(line ${lines})
            if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
                continue()
            endif()
            set(header ${CMAKE_MATCH_1})
            if(folder STREQUAL "windows/rules" AND header MATCHES "^windows/rules/")
                continue()
            endif()
            foreach(prefix ${forbidden})
                string(FIND "${header}" "${prefix}" at)
                if(at EQUAL 0)
                    list(APPEND violations "${relative}: includes ${header}, which ${folder}/ may not use")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n" text)
    message(FATAL_ERROR "Layer rules broken:\n${text}")
endif()
