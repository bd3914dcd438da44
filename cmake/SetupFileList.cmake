# Writes the installation's list of its own files, tilegrove-files.txt, from
# the tree the setup program packs: what a later setup and the uninstaller
# remove, and nothing else of the folder the installation is in.
#   cmake -DSTAGE=<folder> -P SetupFileList.cmake
# One path a line relative to the folder, with Windows' separators and line
# ends: the files, then the folders (ending in \), deepest first.
if(NOT IS_DIRECTORY "${STAGE}")
  message(FATAL_ERROR "SetupFileList: STAGE is not a folder: '${STAGE}'")
endif()
set(list_name tilegrove-files.txt)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${STAGE}" "${STAGE}/*")
list(REMOVE_ITEM files ${list_name})
list(SORT files)
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${STAGE}" "${STAGE}/*")
set(folders "")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${STAGE}/${entry}")
    list(APPEND folders "${entry}")
  endif()
endforeach()
# Deepest first: a folder after everything in it. Reverse order of the sorted
# paths puts each folder after the folders below it.
list(SORT folders)
list(REVERSE folders)
set(text "")
foreach(file IN LISTS files)
  if(file MATCHES "[^ -~]")
    message(FATAL_ERROR "SetupFileList: the setup reads its list as plain ASCII, but ${STAGE}/${file} has another letter in its name")
  endif()
  string(REPLACE "/" "\\" file "${file}")
  string(APPEND text "${file}\r\n")
endforeach()
foreach(folder IN LISTS folders)
  string(REPLACE "/" "\\" folder "${folder}")
  string(APPEND text "${folder}\\\r\n")
endforeach()
file(WRITE "${STAGE}/${list_name}" "${text}")
list(LENGTH files file_count)
list(LENGTH folders folder_count)
message(STATUS "Listed ${file_count} files and ${folder_count} folders in ${STAGE}/${list_name}")
