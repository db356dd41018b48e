"""The manual's web page (build/vadazud.html) in headless Chromium.

    browser_test.py BUILD_DIR CHROMIUM CHROMEDRIVER

Each case opens the page afresh from its file and works it with keys, as a
reader would; the screen is read back from the page's text of the rows and
from the canvas's pixels. After every case the browser's network log must
hold no request but the page itself.
"""

import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.wait import WebDriverWait

BUILD, CHROMIUM, CHROMEDRIVER = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
SOURCE = os.path.join(os.path.dirname(__file__), '..', '..')
PAGE = 'file://' + os.path.abspath(os.path.join(BUILD, 'vadazud.html'))
SCREENSHOT = os.path.join(BUILD, 'web-screenshot.png')

with open(os.path.join(SOURCE, 'docs', 'guide.txt'), encoding='utf-8') as guide:
    MANUAL = guide.read().split('\n')[:-1]
LAST_TOP = len(MANUAL) - 24
NORMAL_BAR = (' ESC:Exit   F1:Help   F/R:Find/Repeat   #:Page   Home   End   PgUp  '
              '\u2191\u2193  PgDn')
BLUE, WHITE, BRIGHT_BLUE, LIGHT_GREY = (0, 0, 0xAA), (0xFF, 0xFF, 0xFF), (0x55, 0x55, 0xFF), (
    0xAA, 0xAA, 0xAA)
ALT_F = [0x00, 0x21]


def NativeClone():
    """The clone file the native viewer of the manual writes (Alt+F, y)."""
    with tempfile.TemporaryDirectory() as folder:
        # A session of its own: no controlling terminal, so the viewer runs headless.
        subprocess.run([os.path.join(BUILD, 'vadazud')], input=bytes(ALT_F) + b'y\x1b',
                       cwd=folder, check=True, capture_output=True, start_new_session=True)
        with open(os.path.join(folder, 'guide.doc'), 'rb') as clone:
            return clone.read()


# The colours in one cell of the canvas, by how many pixels have each.
CELL_COLOURS = """
const [row, column] = arguments;
const canvas = document.querySelector('canvas');
const x0 = Math.round(column * canvas.width / 80), x1 = Math.round((column + 1) * canvas.width / 80);
const y0 = Math.round(row * canvas.height / 25), y1 = Math.round((row + 1) * canvas.height / 25);
const data = canvas.getContext('2d').getImageData(x0, y0, x1 - x0, y1 - y0).data;
const counts = {};
for (let i = 0; i < data.length; i += 4) {
  const key = [data[i], data[i + 1], data[i + 2]].join(',');
  counts[key] = (counts[key] || 0) + 1;
}
return counts;
"""


# The pixel rows of the frame's lines in row 0 and the pixel columns of those
# in column 0 (white in the middle of the line), and for each, how many
# pixels along it are not white, between the corners.
FRAME_LINES = """
const canvas = document.querySelector('canvas');
const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
const white = (x, y) => data[(y * canvas.width + x) * 4] === 255;
const cellWidth = canvas.width / 80, cellHeight = canvas.height / 25;
const middle = Math.floor(40.5 * cellWidth);
const across = {}, down = {};
for (let y = 0; y < cellHeight; ++y) {
  if (!white(middle, y)) continue;
  across[y] = 0;
  for (let x = Math.round(cellWidth); x < Math.round(78 * cellWidth); ++x) if (!white(x, y)) ++across[y];
}
for (let x = 0; x < cellWidth; ++x) {
  if (!white(x, Math.floor(1.5 * cellHeight))) continue;
  down[x] = 0;
  for (let y = Math.round(cellHeight); y < Math.round(3 * cellHeight); ++y) if (!white(x, y)) ++down[x];
}
return {across, down};
"""
WINDOW = (1100, 760)


class PageTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix='vadazud-browser-')
        cls.downloads = os.path.join(cls.folder, 'downloads')
        os.mkdir(cls.downloads)
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ['--headless', '--disable-gpu', '--no-first-run',
                     '--disable-background-networking', '--disable-component-update',
                     '--disable-sync', '--window-size=%d,%d' % WINDOW,
                     '--user-data-dir=' + os.path.join(cls.folder, 'profile')]:
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument('--no-sandbox')
        options.set_capability('goog:loggingPrefs', {'performance': 'ALL'})
        cls.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        cls.driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                                   {'behavior': 'allow', 'downloadPath': cls.downloads})

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.folder)

    def setUp(self):
        for name in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, name))
        self.driver.get_log('performance')  # what came before, such as the browser's first tab
        self.opened = {PAGE}  # the pages a case opens, which may be asked for
        self.driver.get(PAGE)
        self.WaitForTop(0)

    def tearDown(self):
        requests = []
        for entry in self.driver.get_log('performance'):
            message = json.loads(entry['message'])['message']
            if message['method'] == 'Network.requestWillBeSent':
                url = message['params']['request']['url']
                if url not in self.opened and not url.startswith('blob:'):
                    requests.append(url)
        self.assertEqual(requests, [], 'the page asked for more than itself')

    # ---- Reading and working the page ----------------------------------------

    def Rows(self):
        text = self.driver.find_element(By.CSS_SELECTOR, '#screen .text')
        return text.get_attribute('textContent').split('\n')

    def Shown(self, line):
        """A line of the manual as the screen shows it: control characters as glyphs."""
        glyphs = self.driver.execute_script('return kGlyphs')
        return ''.join(glyphs[ord(c)] if ord(c) < 0x20 or ord(c) == 0x7F else c for c in line)

    def ShowsTop(self, top):
        rows = self.Rows()
        return len(rows) == 25 and all(
            rows[r].rstrip() == self.Shown(MANUAL[top + r] if top + r < len(MANUAL) else '').rstrip()
            for r in range(24))

    def WaitFor(self, condition, what):
        try:
            WebDriverWait(self.driver, 10).until(lambda _: condition())
        except Exception:
            self.fail(f'{what}; the screen shows:\n' + '\n'.join(self.Rows()))

    def WaitForTop(self, top):
        self.WaitFor(lambda: self.ShowsTop(top), f'no page from line {top}')

    def Press(self, *keys):
        actions = ActionChains(self.driver)
        for key in keys:
            actions.send_keys(key)
        actions.perform()

    def PressAlt(self, letter):
        ActionChains(self.driver).key_down(Keys.ALT).send_keys(letter).key_up(Keys.ALT).perform()

    def Colours(self, row, column):
        counts = self.driver.execute_script(CELL_COLOURS, row, column)
        return {tuple(int(part) for part in key.split(',')): n for key, n in counts.items()}

    def Background(self, row, column):
        colours = self.Colours(row, column)
        return max(colours, key=colours.get)

    # ---- The cases -------------------------------------------------------------

    def test_first_page_in_the_manual_colours(self):
        self.assertEqual(self.Rows()[24].rstrip(), NORMAL_BAR)
        self.assertEqual(self.Background(5, 10), BLUE)
        self.assertIn(WHITE, self.Colours(5, 2))  # "T" of "This is the manual"
        self.assertEqual(self.Background(24, 10), LIGHT_GREY)
        self.driver.save_screenshot(SCREENSHOT)

    def test_moves(self):
        cases = [
            ('PgDn', [Keys.PAGE_DOWN], 24),
            ('End', [Keys.END], LAST_TOP),
            ('page 5', ['1', '5', Keys.ENTER], 4 * 24),
            ('PgDn, Home', [Keys.PAGE_DOWN, Keys.HOME], 0),
        ]
        for name, keys, top in cases:
            with self.subTest(name):
                self.driver.get(PAGE)
                self.WaitForTop(0)
                self.Press(*keys)
                self.WaitForTop(top)

    def test_touch_buttons(self):
        self.driver.find_element(By.CSS_SELECTOR, 'button[data-key="pgdn"]').click()
        self.WaitForTop(24)
        self.driver.find_element(By.CSS_SELECTOR, 'button[data-key="pgup"]').click()
        self.WaitForTop(0)

    def test_page_prompt_shows_the_cursor_where_the_digits_go(self):
        self.Press('1')
        self.WaitFor(lambda: self.Rows()[24][44:51] == ' Page: ', 'no page prompt')
        cursor = self.driver.find_element(By.CSS_SELECTOR, '#screen .cursor')
        screen = self.driver.find_element(By.ID, 'screen').rect
        self.assertTrue(cursor.is_displayed())
        self.assertAlmostEqual(cursor.rect['x'] - screen['x'], 51 * screen['width'] / 80, delta=1)
        self.assertGreater(cursor.rect['y'] - screen['y'], 24 * screen['height'] / 25)

    def test_find_highlights_the_match(self):
        self.Press('f', 'printer', Keys.ENTER)
        self.WaitFor(lambda: any('printer' in row.lower() for row in self.Rows()[:24]),
                     'no match on the screen')
        rows = self.Rows()
        row = next(r for r in range(24) if 'printer' in rows[r].lower())
        column = rows[row].lower().index('printer')
        self.WaitFor(lambda: self.Background(row, column) == WHITE, 'no highlight')
        for at in range(column, column + len('printer')):
            self.assertEqual(self.Background(row, at), WHITE, f'column {at}')
            self.assertIn(BRIGHT_BLUE, self.Colours(row, at), f'column {at}')
        self.assertEqual(self.Background(row, column + len('printer')), BLUE)
        # Bit 7 of the highlight's attribute is a bright background only while
        # blinking is off; with blinking on, as at power-on, it is not.
        self.driver.execute_script(
            'page.screen.show({screen: () => ({...page.machine.screen(), blinking: true})});')
        self.assertEqual(self.Background(row, column), LIGHT_GREY)
        self.assertEqual(self.Background(row, column + len('printer')), BLUE)

    def test_help_and_back(self):
        self.Press(Keys.F1)
        self.WaitFor(lambda: self.Rows()[0].startswith('\u250c\u2500 DOCUMENATION/MANUAL'),
                     'no help window')
        self.assertTrue(self.Rows()[15].startswith('\u2514' + '\u2500' * 37 + '\u2518'))
        self.Press(Keys.ESCAPE)
        self.WaitForTop(0)

    def test_clone_downloads_the_native_clone(self):
        self.PressAlt('f')
        self.Press('y')
        path = os.path.join(self.downloads, 'guide.doc')
        self.WaitFor(lambda: os.path.exists(path), 'no download')
        with open(path, 'rb') as clone:
            self.assertEqual(clone.read(), NativeClone())

    def test_print_view_holds_the_stream(self):
        self.driver.execute_script('window.prints = 0; window.print = () => ++window.prints;')
        self.PressAlt('h')
        self.Press('y')
        self.WaitFor(lambda: self.driver.execute_script('return window.prints') == 1,
                     'no print dialog')
        sheets = self.driver.execute_script(
            "return [...document.querySelectorAll('#print-view pre')].map(p => p.textContent)")
        glyphs = self.driver.execute_script('return kGlyphs')
        stream = NativeClone()  # print and clone write the same stream
        expected = [''.join('\n' if b == 0x0A else glyphs[b] for b in sheet if b != 0x0D)
                    for sheet in stream.split(b'\x0c')]
        if expected[-1] == '':
            expected.pop()  # nothing behind the last form feed: no sheet
        self.assertEqual(sheets, expected)
        # On paper only the print view shows.
        self.driver.execute_cdp_cmd('Emulation.setEmulatedMedia', {'media': 'print'})
        try:
            self.assertTrue(self.driver.find_element(By.ID, 'print-view').is_displayed())
            self.assertFalse(self.driver.find_element(By.ID, 'screen').is_displayed())
        finally:
            self.driver.execute_cdp_cmd('Emulation.setEmulatedMedia', {'media': ''})

    def test_frames_join_without_gaps(self):
        # Row 0 is a double frame (columns 0 to 78): its lines run unbroken between
        # the corners, and so do the sides from row 0 to row 3. The windows give
        # cells of whole pixels and cells of 13 and 14 pixels in turn.
        for width, height in [WINDOW, (1100, 900)]:
            with self.subTest(f'{width}x{height}'):
                self.driver.set_window_size(width, height)
                self.driver.get(PAGE)
                self.WaitForTop(0)
                lines = self.driver.execute_script(FRAME_LINES)
                self.assertGreaterEqual(len(lines['across']), 2, 'two lines across row 0')
                self.assertGreaterEqual(len(lines['down']), 2, 'two lines down column 0')
                for y, gaps in lines['across'].items():
                    self.assertEqual(gaps, 0, f'gaps in the line at y {y}')
                for x, gaps in lines['down'].items():
                    self.assertEqual(gaps, 0, f'gaps in the line at x {x}')
        self.driver.set_window_size(*WINDOW)

    def test_screen_keeps_its_shape_in_any_window(self):
        for width, height in [(500, 900), (1400, 500)]:
            with self.subTest(f'{width}x{height}'):
                self.driver.set_window_size(width, height)
                self.WaitFor(lambda: self.driver.execute_script(
                    'return document.querySelector("canvas").width') > 0, 'no canvas')
                screen = self.driver.find_element(By.ID, 'screen').rect
                viewport = self.driver.execute_script('return [innerWidth, innerHeight]')
                self.assertAlmostEqual(screen['width'] / screen['height'], 8 / 5, delta=0.01)
                self.assertLessEqual(screen['x'] + screen['width'], viewport[0])
                self.assertLessEqual(screen['y'] + screen['height'], viewport[1])
                self.assertGreater(max(screen['width'] / viewport[0],
                                       screen['height'] / viewport[1]), 0.8, 'fills the window')
        self.driver.set_window_size(*WINDOW)

    def test_keys_become_dos_key_bytes(self):
        cases = [
            ({'key': 'PageDown'}, [0x00, 0x51]),
            ({'key': 'ArrowUp'}, [0x00, 0x48]),
            ({'key': 'Home', 'ctrlKey': True}, [0x00, 0x77]),
            ({'key': 'F1'}, [0x00, 0x3B]),
            ({'key': 'F10'}, [0x00, 0x44]),
            ({'key': 'F6', 'shiftKey': True}, [0x00, 0x59]),
            ({'key': 'F8', 'altKey': True}, [0x00, 0x6F]),
            ({'key': 'h', 'code': 'KeyH', 'altKey': True}, [0x00, 0x23]),
            ({'key': '2', 'code': 'Digit2', 'altKey': True}, [0x00, 0x79]),
            ({'key': ']', 'code': 'BracketRight', 'altKey': True}, [0x00, 0x1B]),
            ({'key': 'Escape'}, [0x1B]),
            ({'key': 'Enter'}, [0x0D]),
            ({'key': 'Backspace'}, [0x08]),
            ({'key': 'c', 'ctrlKey': True}, [0x03]),
            ({'key': 'Y', 'shiftKey': True}, [0x59]),
            ({'key': '7'}, [0x37]),
            ({'key': '\u00e9'}, [0x82]),  # é in code page 437
            ({'key': '\u20ac'}, None),  # no euro sign on the PC
            ({'key': 'r', 'ctrlKey': True}, None),  # the browser's reload
            ({'key': 'F12'}, None),
            ({'key': 'Shift', 'shiftKey': True}, None),
        ]
        for init, expected in cases:
            with self.subTest(json.dumps(init)):
                self.assertEqual(self.driver.execute_script(
                    'return DosKeyBytes(new KeyboardEvent("keydown", arguments[0]))', init),
                    expected)

    def test_damaged_page_says_so(self):
        # The block of a document whose one record claims more bytes than there are.
        with open(os.path.join(BUILD, 'vadazud.html'), encoding='utf-8') as built:
            page = built.read()
        start = page.index('id="document">') + len('id="document">')
        end = page.index('<', start)
        block = b'\x01\x00\x1f\xf1' + b'guide.doc'.ljust(24, b'\0') + b'\x09short'
        block += b'VADAZUD-DOC1' + len(block).to_bytes(4, 'little')
        damaged = os.path.join(self.folder, 'damaged.html')
        with open(damaged, 'w', encoding='utf-8') as out:
            out.write(page[:start] + base64.b64encode(block).decode() + page[end:])
        url = 'file://' + os.path.abspath(damaged)
        self.opened.add(url)
        self.driver.get(url)
        ended = self.driver.find_element(By.ID, 'ended')
        self.WaitFor(ended.is_displayed, 'no message')
        self.assertEqual(ended.find_element(By.TAG_NAME, 'p').text,
                         'This page is damaged: the viewer cannot read its document.')
        self.assertFalse(ended.find_element(By.TAG_NAME, 'button').is_displayed())

    def test_escape_ends_and_offers_a_new_start(self):
        self.Press(Keys.PAGE_DOWN, Keys.ESCAPE)
        ended = self.driver.find_element(By.ID, 'ended')
        self.WaitFor(ended.is_displayed, 'no end')
        self.assertEqual(ended.find_element(By.TAG_NAME, 'p').text, 'The viewer has ended.')
        self.assertTrue(all(row.strip() == '' for row in self.Rows()))
        ended.find_element(By.TAG_NAME, 'button').click()
        self.WaitForTop(0)
        self.assertFalse(ended.is_displayed())


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
