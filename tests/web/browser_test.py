"""The web pages in headless Chromium: the manual's (build/vadazud.html) and
one that vadazud-gen makes of a text of every byte.

    browser_test.py BUILD_DIR CHROMIUM CHROMEDRIVER

Each case opens a page afresh from its file and works it as a reader would,
with keys, buttons, touches and the wheel; the screen is read back from the
page's text of the rows and from the canvas's pixels. After every case the
browser's network log must hold no request but the pages themselves.
"""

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
# The pictures README shows: a desktop's window and a phone on its side.
SCREENSHOTS = [(os.path.join(BUILD, 'web-screenshot.png'), 1280, 900),
               (os.path.join(BUILD, 'web-phone.png'), 844, 390)]
AXE = os.path.join(SOURCE, 'tests', 'web', 'node_modules', 'axe-core', 'axe.min.js')

with open(os.path.join(SOURCE, 'docs', 'guide.txt'), encoding='utf-8') as guide:
    MANUAL = guide.read().split('\n')[:-1]
MANUAL_TITLE = 'User manual of the vadazud viewer and vadazud-gen'
LAST_TOP = len(MANUAL) - 24
NORMAL_BAR = (' ESC:Exit   F1:Help   F/R:Find/Repeat   #:Page   Home   End   PgUp  '
              '\u2191\u2193  PgDn')
BLUE, WHITE, BRIGHT_BLUE, LIGHT_GREY = (0, 0, 0xAA), (0xFF, 0xFF, 0xFF), (0x55, 0x55, 0xFF), (
    0xAA, 0xAA, 0xAA)
ALT_F = [0x00, 0x21]

# A text of code page 437 bytes for a page of vadazud-gen's own: a title,
# every byte but the line ends on one line (00h among them, which the screen
# shows as a blank), then frames and letters outside ASCII.
NOTES = [b'Field notes', bytes(b for b in range(256) if b not in (0x0A, 0x0D))] + [
    b'%03d note about field work \xc9\xcd\xbb \x82t\xe9' % i for i in range(2, 320)]


def NativeClone(viewer, name):
    """The clone file a native viewer writes (Alt+F, y)."""
    with tempfile.TemporaryDirectory() as folder:
        # A session of its own: no controlling terminal, so the viewer runs headless.
        subprocess.run([viewer], input=bytes(ALT_F) + b'y\x1b', cwd=folder, check=True,
                       capture_output=True, start_new_session=True)
        with open(os.path.join(folder, name), 'rb') as clone:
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

# Whether a keydown of the given KeyboardEvent fields had its default prevented.
PREVENTED = """
const event = new KeyboardEvent('keydown', {...arguments[0], bubbles: true, cancelable: true});
document.getElementById('screen').dispatchEvent(event);
return event.defaultPrevented;
"""

# The serious and critical findings of axe-core's check of the page.
AXE_CHECK = """
const done = arguments[arguments.length - 1];
axe.run(document, {resultTypes: ['violations']}).then(
    (results) => done(results.violations
        .filter((v) => v.impact === 'serious' || v.impact === 'critical')
        .map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target).join(', ')})`)),
    (fault) => done([String(fault)]));
"""
WINDOW = (1100, 760)


class PageTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix='vadazud-browser-')
        cls.downloads = os.path.join(cls.folder, 'downloads')
        os.mkdir(cls.downloads)
        notes = os.path.join(cls.folder, 'notes.txt')
        with open(notes, 'wb') as text:
            text.write(b'\n'.join(NOTES) + b'\n')
        cls.notes_viewer = os.path.join(cls.folder, 'notes')
        cls.notes_page = 'file://' + os.path.join(cls.folder, 'notes.html')
        short = os.path.join(cls.folder, 'short.txt')
        with open(short, 'w', encoding='ascii') as text:
            text.write(''.join(f'short line {i}\n' for i in range(1, 21)))
        cls.short_page = 'file://' + os.path.join(cls.folder, 'short.html')
        subprocess.run([os.path.join(BUILD, 'vadazud-gen'), '--html', short,
                        cls.short_page[len('file://'):]], check=True, capture_output=True)
        for output in [cls.notes_viewer, cls.notes_page[len('file://'):]]:
            extra = ['--html'] if output.endswith('.html') else []
            subprocess.run([os.path.join(BUILD, 'vadazud-gen'), '--raw', *extra, notes, output],
                           check=True, capture_output=True)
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
        self.opened = {PAGE, self.notes_page, self.short_page}  # the pages a case opens, which may be asked for
        self.Open()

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

    def Open(self, url=PAGE):
        """Opens a page and waits until its script has taken the screen over."""
        self.driver.get(url)
        self.WaitFor(lambda: self.driver.execute_script(
            'return document.getElementById("screen").classList.contains("live")'),
                     'the script does not show the screen')

    def Rows(self):
        return self.driver.find_element(By.CSS_SELECTOR, '#screen .rows').get_attribute(
            'textContent').split('\n')

    def Spoken(self):
        return self.driver.find_element(By.ID, 'spoken').get_attribute('textContent')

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

    def Button(self, key):
        return self.driver.find_element(By.CSS_SELECTOR, f'#buttons button[data-key="{key}"]')

    def Cell(self, row, column):
        """The middle of a cell, in the viewport's pixels."""
        screen = self.driver.find_element(By.ID, 'screen').rect
        return (screen['x'] + (column + 0.5) * screen['width'] / 80,
                screen['y'] + (row + 0.5) * screen['height'] / 25)

    def Colours(self, row, column):
        counts = self.driver.execute_script(CELL_COLOURS, row, column)
        return {tuple(int(part) for part in key.split(',')): n for key, n in counts.items()}

    def Background(self, row, column):
        colours = self.Colours(row, column)
        return max(colours, key=colours.get)

    def WaitForKeyWait(self):
        """Waits until the viewer has taken every key and waits for the next, or has ended."""
        self.WaitFor(lambda: self.driver.execute_script(
            'return !page.machine || (page.wake !== null && page.keys.length === 0)'),
                     'the viewer does not wait for keys')

    def StubPrint(self):
        self.driver.execute_script('window.prints = 0; window.print = () => ++window.prints;')

    def Prints(self):
        return self.driver.execute_script('return window.prints')

    # ---- The cases -------------------------------------------------------------

    def test_first_page_in_the_manual_colours(self):
        self.assertEqual(self.Rows()[24].rstrip(), NORMAL_BAR)
        self.assertEqual(self.Background(5, 10), BLUE)
        self.assertIn(WHITE, self.Colours(5, 2))  # "T" of "This is the manual"
        self.assertEqual(self.Background(24, 10), LIGHT_GREY)
        for path, width, height in SCREENSHOTS:
            self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})
            self.WaitFor(lambda: self.driver.execute_script(
                'const c = document.querySelector("canvas");'
                'return c.width === Math.round(c.getBoundingClientRect().width)'), 'no new size')
            self.driver.save_screenshot(path)
        self.driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})

    def test_moves(self):
        cases = [
            ('PgDn', [Keys.PAGE_DOWN], 24),
            ('End', [Keys.END], LAST_TOP),
            ('page 5', ['1', '5', Keys.ENTER], 4 * 24),
            ('PgDn, Home', [Keys.PAGE_DOWN, Keys.HOME], 0),
            ('Space, j, b', [' ', 'j', 'b'], 1),
        ]
        for name, keys, top in cases:
            with self.subTest(name):
                self.Open()
                self.Press(*keys)
                self.WaitForTop(top)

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
        # The generated page's text carries every byte through to the file.
        for url, viewer, name in [(PAGE, os.path.join(BUILD, 'vadazud'), 'guide.doc'),
                                  (self.notes_page, self.notes_viewer, 'notes.doc')]:
            with self.subTest(name):
                self.Open(url)
                self.PressAlt('f')
                self.Press('y')
                path = os.path.join(self.downloads, name)
                self.WaitFor(lambda: os.path.exists(path), 'no download')
                with open(path, 'rb') as clone:
                    self.assertEqual(clone.read(), NativeClone(viewer, name))

    def test_print_view_holds_the_stream(self):
        self.StubPrint()
        self.PressAlt('h')
        self.Press('y')
        self.WaitFor(lambda: self.Prints() == 1, 'no print dialog')
        sheets = self.driver.execute_script(
            "return [...document.querySelectorAll('#print-view pre')].map(p => p.textContent)")
        glyphs = self.driver.execute_script('return kGlyphs')
        # print and clone write the same stream
        stream = NativeClone(os.path.join(BUILD, 'vadazud'), 'guide.doc')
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
                self.Open()
                lines = self.driver.execute_script(FRAME_LINES)
                self.assertGreaterEqual(len(lines['across']), 2, 'two lines across row 0')
                self.assertGreaterEqual(len(lines['down']), 2, 'two lines down column 0')
                for y, gaps in lines['across'].items():
                    self.assertEqual(gaps, 0, f'gaps in the line at y {y}')
                for x, gaps in lines['down'].items():
                    self.assertEqual(gaps, 0, f'gaps in the line at x {x}')
        self.driver.set_window_size(*WINDOW)

    def test_screen_keeps_its_shape_in_any_window(self):
        # A phone upright and on its side, and a short, wide window.
        for width, height in [(390, 844), (844, 390), (1400, 500)]:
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
                                       screen['height'] / viewport[1]), 0.7, 'fills the window')
                for button in self.driver.find_elements(By.CSS_SELECTOR, '#buttons button'):
                    self.assertLessEqual(button.rect['y'] + button.rect['height'], viewport[1],
                                         button.text)
        self.driver.set_window_size(*WINDOW)

    def test_keys_become_dos_key_bytes(self):
        cases = [
            ({'key': 'PageDown'}, [0x00, 0x51]),
            ({'key': 'ArrowUp'}, [0x00, 0x48]),
            ({'key': 'F1'}, [0x00, 0x3B]),
            ({'key': 'F8'}, [0x00, 0x42]),
            ({'key': 'h', 'code': 'KeyH', 'altKey': True}, [0x00, 0x23]),
            ({'key': 'f', 'code': 'KeyF', 'altKey': True}, [0x00, 0x21]),
            ({'key': ']', 'code': 'BracketRight', 'altKey': True}, [0x00, 0x1B]),
            ({'key': 'Escape'}, [0x1B]),
            ({'key': 'Enter'}, [0x0D]),
            ({'key': 'Backspace'}, [0x08]),
            ({'key': 'Y', 'shiftKey': True}, [0x59]),
            ({'key': '7'}, [0x37]),
            ({'key': ' '}, [0x20]),
            ({'key': '\u00e9'}, [0x82]),  # é in code page 437
            ({'key': '@', 'ctrlKey': True, 'altKey': True, 'modifierAltGraph': True}, [0x40]),
            ({'key': '\u20ac'}, None),  # no euro sign on the PC
            # The browser's: copying, reloading, the other function keys, the
            # focus's moves, history, and keys that are no command.
            ({'key': 'c', 'ctrlKey': True}, None),
            ({'key': 'Home', 'ctrlKey': True}, None),
            ({'key': 'F6'}, None),
            ({'key': 'F12'}, None),
            ({'key': 'F1', 'shiftKey': True}, None),
            ({'key': 'Tab'}, None),
            ({'key': 'ArrowRight', 'altKey': True}, None),
            ({'key': 'd', 'code': 'KeyD', 'altKey': True}, None),
            ({'key': 'ArrowLeft'}, None),
            ({'key': 'Shift', 'shiftKey': True}, None),
        ]
        for init, expected in cases:
            with self.subTest(json.dumps(init)):
                self.assertEqual(self.driver.execute_script(
                    'const init = arguments[0];'
                    'const event = new KeyboardEvent("keydown", init);'
                    'if (init.modifierAltGraph) event.getModifierState = (m) => m === "AltGraph";'
                    'return DosKeyBytes(event)', init), expected)

    def test_the_browser_keeps_its_keys(self):
        cases = [
            ({'key': 'Tab', 'code': 'Tab'}, False),
            ({'key': 'l', 'code': 'KeyL', 'ctrlKey': True}, False),
            ({'key': 'F5', 'code': 'F5'}, False),
            ({'key': 'ArrowLeft', 'code': 'ArrowLeft', 'altKey': True}, False),
            ({'key': 'PageDown', 'code': 'PageDown'}, True),
            ({'key': 'F1', 'code': 'F1'}, True),
            ({'key': 'h', 'code': 'KeyH', 'altKey': True}, True),
        ]
        for init, prevented in cases:
            with self.subTest(json.dumps(init)):
                self.assertEqual(self.driver.execute_script(PREVENTED, init), prevented)

    def test_keys_reach_the_buttons_and_come_back_to_the_screen(self):
        self.Press(Keys.PAGE_DOWN)
        self.WaitForTop(24)
        # Tab goes from the screen to the first button, PgUp, which Enter presses.
        self.driver.find_element(By.ID, 'screen').click()
        self.Press(Keys.TAB)
        self.assertEqual(self.driver.switch_to.active_element, self.Button('pgup'))
        self.Press(Keys.ENTER)
        self.WaitForTop(0)
        # A key of the viewer's gives the focus back to the screen: the Enter
        # that ends the find reaches the viewer.
        self.Press('f', 'printer', Keys.ENTER)
        self.WaitFor(lambda: any('printer' in row.lower() for row in self.Rows()[:24]),
                     'no find')
        self.assertEqual(self.driver.switch_to.active_element,
                         self.driver.find_element(By.ID, 'screen'))

    def test_touch_buttons_do_what_their_keys_do(self):
        # Each button after the keys before it, against the same keys pressed.
        cases = [
            ('Home', [Keys.PAGE_DOWN], ['home'], [Keys.HOME]),
            ('End', [], ['end'], [Keys.END]),
            ('PgDn, PgUp', [], ['pgdn', 'pgdn', 'pgup'], [Keys.PAGE_DOWN] * 2 + [Keys.PAGE_UP]),
            ('Page…', [], ['page', '3', Keys.ENTER], ['0', '3', Keys.ENTER]),
            ('Find, Next', [], ['find', 'printer', Keys.ENTER, 'next'],
             ['f', 'printer', Keys.ENTER, 'r']),
            ('Help', [], ['help'], [Keys.F1]),
            ('Exit', [], ['exit'], [Keys.ESCAPE]),
        ]
        buttons = {b.get_attribute('data-key')
                   for b in self.driver.find_elements(By.CSS_SELECTOR, '#buttons button')}
        for name, before, presses, keys in cases:
            with self.subTest(name):
                screens = []
                for way in [keys, presses]:
                    self.Open()
                    self.Press(*before)
                    for press in way:
                        if way is presses and press in buttons:
                            self.Button(press).click()
                        else:
                            self.Press(press)
                    self.WaitForKeyWait()
                    screens.append((self.Rows(), self.driver.title))
                self.assertEqual(screens[1], screens[0])

    def test_print_and_clone_buttons(self):
        self.StubPrint()
        self.Button('print').click()
        self.WaitFor(lambda: 'Printer ready?' in self.Rows()[10], 'no question')
        self.Press('y')
        self.WaitFor(lambda: self.Prints() == 1, 'no print dialog')
        self.Button('clone').click()
        self.Press('y')
        path = os.path.join(self.downloads, 'guide.doc')
        self.WaitFor(lambda: os.path.exists(path), 'no download')

    def test_swipes_turn_the_page(self):
        x, y = self.Cell(12, 40)
        cases = [('up', 0, -150, 24), ('left', -150, 0, 48), ('down', 0, 150, 24),
                 ('right', 150, 0, 0), ('too short to count', 0, -20, 0)]
        for name, dx, dy, top in cases:
            with self.subTest(name):
                for kind, at in [('touchStart', (x, y)), ('touchMove', (x + dx / 2, y + dy / 2)),
                                 ('touchEnd', None)]:
                    points = [{'x': at[0], 'y': at[1]}] if at else []
                    self.driver.execute_cdp_cmd('Input.dispatchTouchEvent',
                                                {'type': kind, 'touchPoints': points})
                self.WaitForTop(top)

    def test_the_wheel_moves_by_lines_and_fast_by_pages(self):
        x, y = self.Cell(12, 40)
        self.driver.execute_cdp_cmd('Input.dispatchMouseEvent', {
            'type': 'mouseWheel', 'x': x, 'y': y, 'deltaX': 0, 'deltaY': 100})
        self.WaitForTop(3)
        time.sleep(0.1)  # the next notch comes slowly
        # Two notches at once: the first three lines on, the second a page.
        self.driver.execute_script("""
            const screen = document.getElementById('screen');
            for (let i = 0; i < 2; ++i)
              screen.dispatchEvent(new WheelEvent('wheel', {deltaY: 100, cancelable: true}));""")
        self.WaitForTop(30)
        # Never past the last full screen.
        self.Press(Keys.END)
        self.WaitForTop(LAST_TOP)
        time.sleep(0.1)
        self.driver.execute_cdp_cmd('Input.dispatchMouseEvent', {
            'type': 'mouseWheel', 'x': x, 'y': y, 'deltaX': 0, 'deltaY': 100})
        self.WaitForKeyWait()
        self.assertTrue(self.ShowsTop(LAST_TOP))

    def test_the_screen_is_text_to_select_and_find(self):
        # Row 5 reads "  This is the manual of Vad Azud, ...": "manual" stands
        # at columns 14 to 19.
        x, y = self.Cell(5, 16)
        ActionChains(self.driver).move_by_offset(x, y).double_click().perform()
        ActionChains(self.driver).move_by_offset(-x, -y).perform()
        self.assertEqual(self.driver.execute_script('return getSelection().toString()'), 'manual')
        # A drag from row 3 to row 5 takes the blank row 4 along: from the left
        # edge of column 70 to that of column 10.
        start, end = self.Cell(3, 69.75), self.Cell(5, 9.75)
        ActionChains(self.driver).move_by_offset(*start).click_and_hold().move_by_offset(
            end[0] - start[0], end[1] - start[1]).release().move_by_offset(*(-v for v in end)).perform()
        self.assertEqual(self.driver.execute_script('return getSelection().toString()'),
                         '\u2550' * 8 + '\u255d\n\n  This is ')
        self.driver.execute_script('getSelection().removeAllRanges()')
        found = self.driver.execute_script(
            'return window.find("small program") &&'
            ' getSelection().anchorNode.parentElement.closest(".rows") !== null')
        self.assertTrue(found, 'the find does not see the screen')
        # A page further on is found as it comes.
        self.Press(Keys.PAGE_DOWN)
        self.WaitForTop(24)
        word = MANUAL[30].split()[2]
        self.assertTrue(self.driver.execute_script(
            'getSelection().removeAllRanges(); return window.find(arguments[0])', word))

    def test_says_where_the_reader_is(self):
        for url, title, lines in [(PAGE, MANUAL_TITLE, len(MANUAL)),
                                  (self.notes_page, 'Field notes', len(NOTES))]:
            with self.subTest(title):
                self.Open(url)
                self.assertEqual(self.driver.title, f'{title} - page 1 of 14')
                self.assertEqual(self.driver.find_element(By.ID, 'screen').accessible_name, title)
                self.Press(Keys.PAGE_DOWN)
                self.WaitFor(lambda: self.driver.title == f'{title} - page 2 of 14', 'no title')
                self.assertEqual(self.driver.find_element(By.ID, 'position').text,
                                 f'page 2 of 14, lines 25-48 of {lines}')
                self.assertTrue(self.Spoken().startswith('page 2 of 14, lines 25-48'))

    def test_tells_a_screen_reader_what_appears(self):
        self.WaitFor(lambda: NORMAL_BAR in self.Spoken(), 'no key summary at the start')
        self.assertTrue(self.Spoken().startswith('page 1 of 14, lines 1-24 of 321'))
        self.assertIn('This is the manual of Vad Azud', self.Spoken())
        # One after another, each told as it appears; the key summary not again.
        cases = [
            ('a page', [Keys.PAGE_DOWN], 'page 2 of 14, lines 25-48 of 321'),
            ('the page prompt', ['1'], 'Page:'),
            ('the help window', [Keys.ESCAPE, Keys.F1], 'DOCUMENATION/MANUAL'),
            ('a question', [Keys.ESCAPE, (Keys.ALT, 'h')], 'Printer ready?'),
        ]
        for name, keys, words in cases:
            with self.subTest(name):
                for key in keys:
                    if isinstance(key, tuple):
                        self.PressAlt(key[1])
                    else:
                        self.Press(key)
                self.WaitFor(lambda: words in self.Spoken(), f'not told {words!r}')
                self.assertNotIn(NORMAL_BAR, self.Spoken(), 'the key summary again')

    def test_no_serious_accessibility_faults(self):
        if not os.path.exists(AXE):
            self.skipTest('no axe-core: scripts/setup.sh --tests installs it')
        with open(AXE, encoding='utf-8') as axe:
            source = axe.read()
        for url in [PAGE, self.notes_page]:
            with self.subTest(url):
                self.Open(url)
                self.driver.execute_script(source)
                self.assertEqual(self.driver.execute_async_script(AXE_CHECK), [])

    def test_without_scripts_the_first_screen_and_the_document_show(self):
        for url, document in [(PAGE, [self.Shown(line) for line in MANUAL]),
                              (self.notes_page, None)]:
            with self.subTest(url):
                self.Open(url)
                drawn = self.Rows()  # by the viewer itself
                glyphs = self.driver.execute_script('return kGlyphs')
                if document is None:
                    document = [''.join('\u2400' if b == 0 else glyphs[b] for b in line)
                                for line in NOTES]
                self.driver.execute_cdp_cmd('Emulation.setScriptExecutionDisabled',
                                            {'value': True})
                try:
                    self.driver.get(url)
                    self.assertEqual([row.rstrip() for row in self.Rows()], drawn)
                    text = self.driver.find_element(By.ID, 'text')
                    self.assertTrue(text.is_displayed())
                    self.assertEqual(text.get_attribute('textContent').split('\n'), document)
                    self.assertFalse(self.Button('pgdn').is_displayed())
                finally:
                    self.driver.execute_cdp_cmd('Emulation.setScriptExecutionDisabled',
                                                {'value': False})

    def test_damaged_page_says_so(self):
        # A line more than the document's head gives.
        with open(os.path.join(BUILD, 'vadazud.html'), encoding='utf-8') as built:
            page = built.read()
        at = page.index('<pre id="text">\n') + len('<pre id="text">\n')
        damaged = os.path.join(self.folder, 'damaged.html')
        with open(damaged, 'w', encoding='utf-8') as out:
            out.write(page[:at] + 'a line too many\n' + page[at:])
        url = 'file://' + os.path.abspath(damaged)
        self.opened.add(url)
        self.driver.get(url)
        ended = self.driver.find_element(By.ID, 'ended')
        self.WaitFor(ended.is_displayed, 'no message')
        self.assertEqual(ended.find_element(By.TAG_NAME, 'p').text,
                         'This page is damaged: the viewer cannot read its document.')
        self.assertFalse(ended.find_element(By.TAG_NAME, 'button').is_displayed())

    def test_escape_ends_and_a_new_start_returns_to_the_same_lines(self):
        cases = [
            ('page 2', [Keys.PAGE_DOWN], 24),
            ('two lines on', [Keys.PAGE_DOWN, Keys.DOWN, Keys.DOWN], 26),
            ('the last full screen', [Keys.END], LAST_TOP),
            ('past the last page\'s first line',
             [Keys.PAGE_DOWN] * 12 + [Keys.DOWN, Keys.PAGE_DOWN], 313),
        ]
        for name, keys, top in cases:
            with self.subTest(name):
                self.Open()
                self.Press(*keys)
                self.WaitForTop(top)
                self.Press(Keys.ESCAPE)
                ended = self.driver.find_element(By.ID, 'ended')
                self.WaitFor(ended.is_displayed, 'no end')
                self.assertEqual(ended.find_element(By.TAG_NAME, 'p').text,
                                 'The viewer has ended.')
                self.assertTrue(all(row.strip() == '' for row in self.Rows()))
                ended.find_element(By.TAG_NAME, 'button').click()
                self.WaitForTop(top)
                self.assertFalse(ended.is_displayed())


    def test_a_new_start_returns_to_a_line_of_a_short_document(self):
        # A document of less than a page: Down moves its top all the same.
        self.Open(self.short_page)
        position = self.driver.find_element(By.ID, 'position')
        self.Press(Keys.DOWN, Keys.DOWN, Keys.DOWN)
        self.WaitFor(lambda: position.text == 'page 1 of 1, lines 4-20 of 20', 'no move')
        self.Press(Keys.ESCAPE)
        ended = self.driver.find_element(By.ID, 'ended')
        self.WaitFor(ended.is_displayed, 'no end')
        ended.find_element(By.TAG_NAME, 'button').click()
        self.WaitFor(lambda: not ended.is_displayed() and
                     position.text == 'page 1 of 1, lines 4-20 of 20', 'not back at line 4')


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
