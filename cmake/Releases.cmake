# SPDX-License-Identifier: MIT
# The releases of the AppStream data are the upstream release notes,
# data/releases.xml: hasse_releases(VAR) sets VAR to its <releases> element
# and checks that the newest release is the version of project().
function(hasse_releases out)
  set(notes ${PROJECT_SOURCE_DIR}/data/releases.xml)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${notes})
  file(READ ${notes} text)
  string(FIND "${text}" "<releases>" begin)
  string(FIND "${text}" "</releases>" end)
  if(begin LESS 0 OR end LESS begin)
    message(FATAL_ERROR "${notes} holds no <releases> element")
  endif()
  math(EXPR length "${end} + 11 - ${begin}")
  string(SUBSTRING "${text}" ${begin} ${length} releases)
  if(NOT releases MATCHES "<release version=\"([^\"]+)\" date=\"[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\"")
    message(FATAL_ERROR "${notes}: the first <release> has no version and date")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${notes} is at ${CMAKE_MATCH_1}, project() at ${PROJECT_VERSION}")
  endif()
  # Indented as the element it stands in.
  string(REPLACE "\n" "\n  " releases "${releases}")
  set(${out} "${releases}" PARENT_SCOPE)
endfunction()
