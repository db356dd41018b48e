"""The web page's figures as Markdown lines: the size of the page of the
manual and of a document of one line, and the manual page's first screen in
headless Chromium beside a plain page that holds the same text in a <pre>,
loaded in turn.

    web_figures.py MANUAL_PAGE ONE_LINE_PAGE MODULE RUNS
"""

import html
import os
import re
import statistics
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.wait import WebDriverWait

manual, one_line, module, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])

folder = tempfile.TemporaryDirectory(prefix='vadazud-bench-')
# The peer: the document's text, as the manual's page carries it, alone in a <pre>.
with open(manual, encoding='utf-8') as page:
    text = re.search(r'<pre id="text">\n(.*?)</pre>', page.read(), re.S).group(1)
plain = os.path.join(folder.name, 'plain.html')
with open(plain, 'w', encoding='utf-8') as out:
    out.write('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
              '<title>The manual</title>\n</head>\n<body>\n<pre>\n' + text + '</pre>\n</body>\n'
              '</html>\n')

options = webdriver.ChromeOptions()
options.binary_location = '/usr/bin/chromium'
for flag in ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', '--window-size=1100,760',
             '--user-data-dir=' + os.path.join(folder.name, 'profile')]:
    options.add_argument(flag)
if os.geteuid() == 0:
    options.add_argument('--no-sandbox')
driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)

# Times from the start of the navigation: the first paint of text, which on
# the manual's page is its first screen as vadazud-gen wrote it; and the
# frame in which the page's script has drawn that screen itself.
FIRST_PAINT = "return performance.getEntriesByName('first-contentful-paint')[0]?.startTime"
TAKEN_OVER = "return performance.getEntriesByName('vadazud-first-screen')[0]?.startTime"


def Load(path, mark):
    driver.get('file://' + os.path.abspath(path))
    return WebDriverWait(driver, 10).until(lambda d: d.execute_script(mark))


ours, peer, taken_over = [], [], []
try:
    for _ in range(runs):
        ours.append(Load(manual, FIRST_PAINT))
        taken_over.append(driver.execute_script(TAKEN_OVER) or
                          WebDriverWait(driver, 10).until(lambda d: d.execute_script(TAKEN_OVER)))
        peer.append(Load(plain, FIRST_PAINT))
finally:
    driver.quit()
    folder.cleanup()

ratio = statistics.median(a / b for a, b in zip(ours, peer))
print(f'- Web page of the manual (`build/vadazud.html`): {os.path.getsize(manual):,} bytes, '
      f'with the {os.path.getsize(module):,}-byte WebAssembly module inside; of a document of '
      f'one line: {os.path.getsize(one_line):,} bytes')
print(f'- Web page of the manual in headless Chromium, from the start of loading: the first '
      f'screen in {statistics.median(ours):.1f} ms, against {statistics.median(peer):.1f} ms for '
      f'a plain page of the same text in a `<pre>` ({ratio:.2f}×, the median of the {runs} '
      f'loads\' ratios, each page loaded in turn); the viewer has drawn it in '
      f'{statistics.median(taken_over):.1f} ms')
