"""A simulated measurement shared by kavro-cli on loopback, and headless Chromium to look at it."""
import os
import re
import select
import signal
import subprocess
import time
import urllib.error
import urllib.request
from pathlib import Path

import pytest

KAVRO_CLI = os.environ["KAVRO_CLI"]


class SharedRun:
    """kavro-cli scan/scalar --simulate --share 127.0.0.1:0, its address read from stdout."""

    def __init__(self, folder, *args, share="127.0.0.1:0"):
        env = dict(os.environ, XDG_CONFIG_HOME=str(folder / "config"),
                   XDG_DATA_HOME=str(folder / "data"))
        self.process = subprocess.Popen([KAVRO_CLI, *map(str, args), "--simulate",
                                         "--share", share], env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.output = b""
        self.url = self.wait_for(rb"Sharing at (http://127\.0\.0\.1:\d+/[0-9a-f]{32}/)")

    def wait_for(self, pattern, seconds=30):
        """The first group of `pattern` once stdout shows it."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = re.search(pattern, self.output)
            if found:
                return found.group(1).decode()
            ready, _, _ = select.select([self.process.stdout], [], [], 0.2)
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 65536)
                if not chunk:
                    break
                self.output += chunk
        raise AssertionError(f"no {pattern!r} in {self.output!r}; stderr: "
                             f"{self.process.stderr.read1(65536) if self.process.poll() is not None else b''!r}")

    @property
    def origin(self):
        return self.url.split("/", 3)[0] + "//" + self.url.split("/", 3)[2]

    def get(self, path, method="GET"):
        """(status, body) of a request to the server's origin."""
        request = urllib.request.Request(self.origin + path, method=method)
        try:
            with urllib.request.urlopen(request, timeout=10) as reply:
                return reply.status, reply.read()
        except urllib.error.HTTPError as e:
            return e.code, e.read()

    def stop(self):
        """SIGTERM, as Ctrl+C would end sharing; the exit status."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(timeout=20)
        finally:
            self.process.stdout.close()
            self.process.stderr.close()


@pytest.fixture
def shared(tmp_path):
    runs = []

    def start(*args):
        run = SharedRun(tmp_path, *args)
        runs.append(run)
        return run

    yield start
    for run in runs:
        if run.process.poll() is None:
            run.process.kill()
        run.stop()


def chromium(language="en", downloads=None, width=1280, height=900, phone=False):
    """Headless Chromium that reaches loopback only; `phone`: a 390 x 844 touch screen."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--no-first-run", "--no-default-browser-check", "--disable-extensions",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--disable-default-apps", "--no-proxy-server",
                     "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                     f"--lang={language}", f"--window-size={width},{height}"]:
        options.add_argument(argument)
    prefs = {"intl.accept_languages": language}
    if downloads:
        prefs.update({"download.default_directory": str(downloads),
                      "download.prompt_for_download": False})
    options.add_experimental_option("prefs", prefs)
    if phone:
        options.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 1, "touch": True}})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_page_load_timeout(30)
    driver.set_script_timeout(30)
    return driver


@pytest.fixture
def browser(tmp_path):
    drivers = []

    def open_browser(**kwargs):
        driver = chromium(**kwargs)
        drivers.append(driver)
        return driver

    yield open_browser
    for driver in drivers:
        driver.quit()


def wait_until(condition, seconds=30, what="condition"):
    """Polls `condition` every 50 ms; its last true value, or fails after `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")
