# Fails when a source file includes a header its layer may not use.
#   cmake -DSOURCE_DIR=<repository> -P tests/CheckLayers.cmake
#
# Layers, lowest first: import/tokenizer, support, project, (import),
# windows/rules, windows, app. The core (import, support, project) is plain
# C++: no Qt header, no window. windows/rules holds the windows' rules, plain
# C++ too: it may use the core and itself only. pattern/ and engine/ are
# programs of their own and use nothing of the workbench or of each other.

# For each folder, the include prefixes it may not use ("Q": any Qt header).
set(core_forbidden windows/ app/ help/ pattern/ engine/ tests/ Q)
set(folders import/tokenizer support project import windows/rules windows pattern engine)
set(forbidden_import/tokenizer support/ project/ import/ ${core_forbidden})
set(forbidden_support project/ import/ ${core_forbidden})
set(forbidden_project import/ ${core_forbidden})
set(forbidden_import ${core_forbidden})
set(forbidden_windows/rules ${core_forbidden})
set(forbidden_windows app/ pattern/ engine/ tests/)
set(forbidden_pattern project/ support/ import/ windows/ app/ engine/ Q)
set(forbidden_engine project/ support/ import/ windows/ app/ pattern/ Q)

# The tokenizer sits below support: every workbench layer may use it.
set(allowed "import/tokenizer/")

set(violations "")
foreach(folder ${folders})
    set(forbidden ${forbidden_${folder}})
    file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(file ${files})
        file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
        # import/tokenizer is checked by its own, stricter rule.
        if(folder STREQUAL "import" AND relative MATCHES "^import/tokenizer/")
            continue()
        endif()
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
            set(exempt FALSE)
            foreach(prefix ${allowed})
                string(FIND "${header}" "${prefix}" at)
                if(at EQUAL 0 AND NOT folder MATCHES "^(pattern|engine)$")
                    set(exempt TRUE)
                endif()
            endforeach()
            if(exempt)
                continue()
            endif()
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
