"""The web page's figures as Markdown lines: the size of the page of the
manual and of a document of one line, and the time from the start of loading
the manual's page to its first screen in headless Chromium.

    web_figures.py MANUAL_PAGE ONE_LINE_PAGE MODULE RUNS
"""

import os
import statistics
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.wait import WebDriverWait

manual, one_line, module, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])

profile = tempfile.TemporaryDirectory(prefix='vadazud-bench-')
options = webdriver.ChromeOptions()
options.binary_location = '/usr/bin/chromium'
for flag in ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', '--window-size=1100,760',
             '--user-data-dir=' + profile.name]:
    options.add_argument(flag)
if os.geteuid() == 0:
    options.add_argument('--no-sandbox')
driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)

# The page marks the frame that first shows the viewer's screen; the mark's
# time counts from the start of the navigation.
FIRST_SCREEN = "return performance.getEntriesByName('vadazud-first-screen')[0]?.startTime"
times = []
try:
    for _ in range(runs):
        driver.get('file://' + os.path.abspath(manual))
        times.append(WebDriverWait(driver, 10).until(lambda d: d.execute_script(FIRST_SCREEN)))
finally:
    driver.quit()
    profile.cleanup()

print(f'- Web page of the manual (`build/vadazud.html`): {os.path.getsize(manual):,} bytes, '
      f'with the {os.path.getsize(module):,}-byte WebAssembly module inside; of a document of '
      f'one line: {os.path.getsize(one_line):,} bytes')
print(f'- Web page of the manual, from the start of loading to the first screen in headless '
      f'Chromium: {statistics.median(times):.1f} ms (median of {runs} loads)')
