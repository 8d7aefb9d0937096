#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The station's web page in a real browser: Debian's Chromium, headless, driven by
Selenium, against the real skelvaned with the station and TNC simulators. The page must
show the readings the service has (the texts of /now.json, which the end-to-end tests
check against the records sent), four day graphs with bars, and new values without a
reload when records come in."""
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request
import xml.etree.ElementTree as ET

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

BUILD = os.environ.get("SKELVANE_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
SHOTS = os.environ.get("SKELVANE_SHOT_DIR", BUILD)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(pred, timeout_s, step_s=0.1):
    end = time.monotonic() + timeout_s
    while time.monotonic() < end:
        value = pred()
        if value:
            return value
        time.sleep(step_s)
    return pred()


class Simulator:
    """A simulator on a pseudo-terminal of its own; the device is its first line."""

    def __init__(self, program, args, cwd):
        self.proc = subprocess.Popen([program] + args, cwd=cwd, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
        self.path = self.proc.stdout.readline().strip()

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class StationPage(unittest.TestCase):
    """One service with both simulators for all the page's checks."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="skelvane-web-")
        tools = os.path.join(BUILD, "tools")
        # Records every 1.5 s, station time 20 times faster: the readings move.
        cls.station = Simulator(os.path.join(tools, "skelvane-station-sim"),
                                ["--interval-ms", "1500", "--speed", "20", "--log", cls.dir + "/station.log"], "/tmp")
        cls.tnc = Simulator(os.path.join(tools, "skelvane-tnc-sim"),
                            ["--monitor", cls.dir + "/on-air.txt", "--mycall", "N0CALL", "--unproto",
                             "APRS via WIDE2-2"], "/tmp")
        cls.port = free_port()
        cls.base = "http://127.0.0.1:%d" % cls.port
        with open(cls.dir + "/SKELVANE.INI", "w") as f:
            f.write("[Skelvane]\nCallsign=N0CALL-3\nUnprotoPath=WIDE1-1\nLatitude=4903.50N\n"
                    "Longitude=07201.75W\nPersonalBeacon=Web page test\nPositInterval=5\nBeaconInterval=10\n"
                    "HttpAddress=127.0.0.1:%d\n" % cls.port)
        with open(cls.dir + "/ports", "w") as f:
            f.write("COM1=%s\nCOM2=%s\nCOM3=/nonexistent/com3\nCOM4=/nonexistent/com4\n"
                    % (cls.station.path, cls.tnc.path))
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY" and not k.startswith("SKELVANE_COM")}
        cls.err = open(cls.dir + "/skelvaned.err", "w")
        cls.service = subprocess.Popen([os.path.join(BUILD, "skelvaned"), "--ports", cls.dir + "/ports"],
                                       cwd=cls.dir, env=env, stderr=cls.err)
        if not wait_for(lambda: cls.fetch_json("/now.json", quiet=True), 20):
            raise RuntimeError("the web page never answered:\n" + cls.stderr())
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for arg in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                    "--window-size=1000,1300", "--lang=en-US"]:
            options.add_argument(arg)
        cls.browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.service.send_signal(signal.SIGTERM)
        status = cls.service.wait(10)
        cls.tnc.stop()
        cls.station.stop()
        cls.err.close()
        shutil.rmtree(cls.dir, ignore_errors=True)
        assert status == 0, "skelvaned ended with %d" % status

    @classmethod
    def stderr(cls):
        with open(cls.dir + "/skelvaned.err") as f:
            return f.read()

    @classmethod
    def fetch(cls, path):
        with urllib.request.urlopen(cls.base + path, timeout=5) as r:
            return r.read()

    @classmethod
    def fetch_json(cls, path, quiet=False):
        try:
            return json.loads(cls.fetch(path))
        except OSError:
            if quiet:
                return None
            raise

    @classmethod
    def records_taken(cls):
        for line in cls.fetch("/metrics").decode().splitlines():
            if line.startswith("skelvane_records_taken_total "):
                return int(line.split()[1])
        raise AssertionError("no skelvane_records_taken_total in /metrics")

    def shown_readings(self):
        return {e.get_attribute("id")[len("reading-"):]: e.text
                for e in self.browser.find_elements("css selector", "[id^=reading-]")}

    def open_page_with(self, source):
        """Opens the page with source run before any script of the page's own."""
        script = self.browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": source})
        self.addCleanup(self.browser.execute_cdp_cmd, "Page.removeScriptToEvaluateOnNewDocument",
                        {"identifier": script["identifier"]})
        self.browser.get(self.base + "/")

    def connection_line(self):
        return self.browser.find_element("id", "connection").text

    def wait_first_record(self):
        self.assertTrue(wait_for(lambda: self.fetch_json("/now.json")["lastRecord"], 20), self.stderr())

    def test_page_shows_the_readings_of_the_service(self):
        self.wait_first_record()
        self.browser.get(self.base + "/")
        # Between two records the page and /now.json agree on every reading's text: the
        # count of records taken tells that none came in meanwhile. The status line may
        # change between the two without a record (the archive's import at a slot's end).
        for _ in range(20):
            before = self.records_taken()
            self.browser.refresh()
            shown = self.shown_readings()
            status = self.browser.find_element("id", "status").text
            after = self.fetch_json("/now.json")
            if self.records_taken() == before and status == after["status"]:
                break
        self.assertEqual(len(shown), 12)
        for name, reading in after["readings"].items():
            self.assertEqual(shown[name], reading["text"], name)
            label = self.browser.find_element("css selector", "#readout-%s .label" % name).text
            self.assertEqual(label, reading["label"], name)
        self.assertEqual(status, after["status"])

    def test_four_graphs_with_bars(self):
        self.wait_first_record()
        # Two finished slots at least (station time runs 20 times faster).
        self.assertTrue(wait_for(lambda: sum(1 for s in self.fetch_json("/today.json")["series"]["outdoor"]["slots"]
                                             if s) >= 2, 60))
        self.browser.get(self.base + "/")
        images = self.browser.find_elements("css selector", "img[data-graph]")
        self.assertEqual(sorted(i.get_attribute("data-graph") for i in images),
                         ["indoor", "outdoor", "pressure", "wind"])
        for image in images:
            name = image.get_attribute("data-graph")
            self.assertTrue(wait_for(lambda: self.browser.execute_script(
                "return arguments[0].complete && arguments[0].naturalWidth > 0", image), 10), name)
            # A bar for every slot that holds data (a slot may end between the two fetches).
            for _ in range(5):
                filled = sum(1 for s in self.fetch_json("/today.json")["series"][name]["slots"] if s)
                svg = ET.fromstring(self.fetch("/graph/%s.svg" % name))
                bars = [e for e in svg.iter() if e.tag.endswith("line") and e.get("stroke") == "#000000"
                        and e.get("stroke-width") == "2"]
                if len(bars) == filled:
                    break
            self.assertGreaterEqual(filled, 2, name)
            self.assertEqual(len(bars), filled, name)

    def test_values_change_without_a_reload(self):
        self.wait_first_record()
        self.browser.get(self.base + "/")
        self.browser.execute_script("window.notReloaded = true;")
        first = self.shown_readings()
        first_time = first["TTime"]
        changed = wait_for(lambda: self.shown_readings()["TTime"] != first_time, 15, 0.2)
        self.assertTrue(changed, "the station time stayed at %s" % first_time)
        self.assertTrue(self.browser.execute_script("return window.notReloaded === true;"))
        self.assertTrue(wait_for(lambda: self.shown_readings()["TTime"] == self.fetch_json("/now.json")["readings"]["TTime"]["text"], 6))
        shot = os.path.join(SHOTS, "web-page.png")
        self.browser.save_screenshot(shot)

    def test_a_browser_without_the_newer_dom_calls_shows_the_station_live(self):
        # What an old tablet's browser lacks: replaceChildren (2020), fetch and
        # Promise.finally (2017-2018).
        self.open_page_with("delete Element.prototype.replaceChildren; delete Document.prototype.replaceChildren;"
                            "delete DocumentFragment.prototype.replaceChildren; delete window.fetch;"
                            "delete Promise.prototype.finally;")
        self.assertTrue(self.browser.execute_script("return typeof window.fetch === 'undefined'"))
        self.assertTrue(wait_for(lambda: self.fetch_json("/now.json")["sent"], 30), self.stderr())
        polls = lambda: int(self.browser.find_element("tag name", "body").get_attribute("data-polls"))
        first = polls()
        self.assertTrue(wait_for(lambda: polls() >= first + 2, 10), self.connection_line())
        self.assertEqual(self.connection_line(), "")
        # The lists are made anew from each answer.
        self.assertTrue(wait_for(lambda: len(self.browser.find_elements("css selector", "#frames-sent li"))
                                 == len(self.fetch_json("/now.json")["sent"]), 10))
        self.assertTrue(wait_for(lambda: self.shown_readings()["TTime"]
                                 == self.fetch_json("/now.json")["readings"]["TTime"]["text"], 6))

    def test_a_script_error_is_told_as_one_not_as_a_silent_station(self):
        self.open_page_with("var set = Element.prototype.setAttribute;"
                            "Element.prototype.setAttribute = function (name, value) {"
                            "  if (name === 'data-polls') throw new Error('the test broke the page');"
                            "  return set.apply(this, arguments); };")
        told = wait_for(lambda: self.connection_line(), 10)
        self.assertIn("script", told)
        self.assertIn("the test broke the page", told)
        self.assertNotIn("does not answer", told)


if __name__ == "__main__":
    unittest.main(verbosity=2)
