# Fails when the help that ships would show a dead end: a link between help
# pages (or to an anchor) that names no page, a page the build does not copy
# into the program folder, or a help topic of the windows without its page.
#   cmake -DSOURCE_DIR=<repository> -P tests/CheckHelpLinks.cmake

cmake_minimum_required(VERSION 3.20)
set(pages_dir ${SOURCE_DIR}/help/pages)
set(problems "")

# The pages the build copies: the help_pages list of help/CMakeLists.txt.
file(READ ${SOURCE_DIR}/help/CMakeLists.txt build_text)
if(NOT build_text MATCHES "set\\(help_pages([^)]*)\\)")
    message(FATAL_ERROR "help/CMakeLists.txt has no help_pages list")
endif()
string(REGEX MATCHALL "[A-Za-z0-9_.-]+" shipped "${CMAKE_MATCH_1}")

file(GLOB page_files RELATIVE ${pages_dir} ${pages_dir}/*)
foreach(name ${page_files})
    if(NOT name IN_LIST shipped)
        string(APPEND problems "  help/pages/${name} is not in help_pages of help/CMakeLists.txt\n")
    endif()
endforeach()
foreach(name ${shipped})
    if(NOT EXISTS ${pages_dir}/${name})
        string(APPEND problems "  help_pages lists ${name}, which help/pages does not hold\n")
    endif()
endforeach()

# Every relative link and stylesheet of every page, anchors included.
file(GLOB html_files ${pages_dir}/*.html)
foreach(file ${html_files})
    get_filename_component(name ${file} NAME)
    file(READ ${file} text)
    string(REGEX MATCHALL "href=\"[^\"]*\"" links "${text}")
    foreach(link ${links})
        string(REGEX REPLACE "^href=\"([^\"]*)\"$" "\\1" target "${link}")
        if(target MATCHES "^[a-z]+:")
            continue() # web and mail addresses open outside the help
        endif()
        set(anchor "")
        if(target MATCHES "^([^#]*)#(.+)$")
            set(target ${CMAKE_MATCH_1})
            set(anchor ${CMAKE_MATCH_2})
        endif()
        if(target STREQUAL "")
            set(target ${name})
        endif()
        if(NOT target IN_LIST shipped)
            string(APPEND problems "  ${name} links to ${target}, which the help does not ship\n")
            continue()
        endif()
        if(NOT anchor STREQUAL "")
            file(READ ${pages_dir}/${target} target_text)
            string(FIND "${target_text}" "id=\"${anchor}\"" at)
            if(at EQUAL -1)
                string(APPEND problems "  ${name} links to ${target}#${anchor}, which has no such id\n")
            endif()
        endif()
    endforeach()
endforeach()

# The pages F1, the Help buttons and the menus open.
file(READ ${SOURCE_DIR}/windows/help/HelpTopics.cpp topics_text)
string(REGEX MATCHALL "\"[A-Za-z0-9_-]+\\.html\"" topic_pages "${topics_text}")
foreach(quoted ${topic_pages})
    string(REPLACE "\"" "" topic_page ${quoted})
    if(NOT topic_page IN_LIST shipped)
        string(APPEND problems "  HelpTopics.cpp opens ${topic_page}, which the help does not ship\n")
    endif()
endforeach()

if(NOT problems STREQUAL "")
    message(FATAL_ERROR "The help has dead ends:\n${problems}")
endif()
