# Finds the Chromium browser and its WebDriver: Chromium_FOUND, and the
# programs in Chromium_EXECUTABLE and Chromium_DRIVER.
find_program(Chromium_EXECUTABLE NAMES chromium chromium-browser)
find_program(Chromium_DRIVER NAMES chromedriver)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Chromium REQUIRED_VARS Chromium_EXECUTABLE Chromium_DRIVER)
