# Finds a Python that imports Selenium: Selenium_FOUND, and that Python in
# Selenium_PYTHON. The system's Python, which Debian's python3-selenium
# belongs to, comes before any other.
if(NOT Selenium_PYTHON)
  foreach(python /usr/bin/python3 python3)
    execute_process(COMMAND ${python} -c "import selenium" RESULT_VARIABLE no_selenium
                    OUTPUT_QUIET ERROR_QUIET)
    if(no_selenium EQUAL 0)
      set(Selenium_PYTHON ${python} CACHE FILEPATH "A Python that imports Selenium")
      break()
    endif()
  endforeach()
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Selenium REQUIRED_VARS Selenium_PYTHON)
