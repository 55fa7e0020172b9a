"""The shared page in a real browser, and the server's limits, during a simulated scan."""
import http.client
import io
import json
import signal
import time
import threading
import zipfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path
from urllib.parse import urlsplit

import pytest
from selenium.webdriver.common.by import By

from conftest import SharedRun, chromium, wait_until


@pytest.fixture(scope="module")
def first_browser():
    """Started before the scan, so a slow start cannot miss it."""
    driver = chromium()
    yield driver
    driver.quit()


@pytest.fixture(scope="module")
def scan_run(tmp_path_factory, first_browser):
    folder = tmp_path_factory.mktemp("scan")
    run = SharedRun(folder, "scan", "--roi", "30:35", "--res", "0.5", "--dwell", "0.3",
                    "--comment", "Lesson 3", "--out", folder / "lesson.rtg", "--txt", folder / "lesson.txt")
    run.folder = folder
    yield run
    assert run.stop() == 0


def points(driver):
    return int(driver.find_element(By.TAG_NAME, "body").get_attribute("data-points") or 0)


def state(driver):
    return driver.find_element(By.ID, "state").text


def test_the_plot_grows_while_the_scan_runs(scan_run, first_browser):
    driver = first_browser
    driver.get(scan_run.url)
    first = wait_until(lambda: points(driver), what="the first reading on the page")
    # While it runs: the region scanned in a student's words, and the comment.
    assert state(driver) == "Scanning 30.0° to 35.0°"
    conditions = driver.find_element(By.ID, "conditions").text
    assert "Lesson 3" in conditions and "30° – 35°" in conditions
    wait_until(lambda: points(driver) > first, what="more readings")
    drawn = driver.execute_script("return kavroShare.chart.data.datasets[0].data.slice(0, 2)")
    assert 29.9 < drawn[0]["x"] < 33.1 and drawn[0]["y"] >= 0


def test_a_download_is_the_saved_file_byte_for_byte(scan_run, browser, tmp_path):
    scan_run.wait_for(rb"(stays up)")
    downloads = tmp_path / "downloads"
    downloads.mkdir()
    driver = browser(downloads=downloads)
    driver.get(scan_run.url)
    link = wait_until(lambda: driver.find_elements(By.CSS_SELECTOR, "a[href='saved/0.rtg']"),
                      what="the saved scan's link")[0]
    assert state(driver) == "Finished"
    # The saved scan is the one that ran: listed once.
    assert len(driver.find_elements(By.CSS_SELECTOR, "#downloads li")) == 1
    assert "Lesson 3" in driver.find_element(By.ID, "conditions").text
    link.click()
    saved = wait_until(lambda: [f for f in downloads.glob("lesson.rtg")], what="the download")[0]
    wait_until(lambda: saved.read_bytes() == (scan_run.folder / "lesson.rtg").read_bytes(),
               seconds=10, what="the whole download")
    # The other forms are made in memory from the same scan.
    status, text = scan_run.get(urlsplit(scan_run.url).path + "saved/0.txt")
    assert (status, text) == (200, (scan_run.folder / "lesson.txt").read_bytes())
    status, workbook = scan_run.get(urlsplit(scan_run.url).path + "current.xlsx")
    assert status == 200
    assert "xl/worksheets/sheet1.xml" in zipfile.ZipFile(io.BytesIO(workbook)).namelist()
    labels = driver.execute_script("return kavroShare.chart.data.datasets[0].data.length")
    assert labels == 11


def first_event(host, port, path, source="127.0.0.1"):
    """Status of the page, scan.json and the event stream's first event, on one client."""
    connection = http.client.HTTPConnection(host, port, timeout=20, source_address=(source, 0))
    try:
        statuses = []
        for resource in ["", "chart.js", "scan.json"]:
            connection.request("GET", path + resource)
            reply = connection.getresponse()
            reply.read()
            statuses.append(reply.status)
        connection.request("GET", path + "events")
        reply = connection.getresponse()
        statuses.append(reply.status)
        lines = [reply.readline(), reply.readline()]
        return statuses, lines[0].startswith(b"id: ") and lines[1].startswith(b"data: {")
    finally:
        connection.close()


def test_a_hundred_clients_at_once(scan_run):
    """A class of 50 laptops, two pages each (127.0.0.0/8 is all loopback)."""
    url = urlsplit(scan_run.url)
    start = threading.Barrier(100, timeout=20)

    def client(i):
        start.wait()
        return first_event(url.hostname, url.port, url.path, f"127.0.1.{i // 2 + 1}")

    with ThreadPoolExecutor(100) as pool:
        results = list(pool.map(client, range(100)))
    assert all(statuses == [200, 200, 200, 200] and got for statuses, got in results)


@pytest.mark.parametrize("method", ["POST", "PUT", "DELETE", "PATCH", "OPTIONS"])
def test_only_reading_methods_are_answered(scan_run, method):
    path = urlsplit(scan_run.url).path
    for target in [path + "scan.json", path, "/"]:
        assert scan_run.get(target, method)[0] == 405
    assert scan_run.get(path + "scan.json", "HEAD") == (200, b"")


def test_nothing_without_the_secret_and_nothing_beside_the_page(scan_run):
    secret = urlsplit(scan_run.url).path.strip("/")
    wrong = secret[:-1] + ("0" if secret[-1] != "0" else "1")
    for target in ["/", "/scan.json", "/index.html", f"/{wrong}/", f"/{wrong}/scan.json",
                   f"/{secret.upper()}/scan.json", f"/{secret[:16]}/", f"/{secret}",
                   f"/{secret}/../../../../etc/passwd", f"/{secret}/%2e%2e/%2e%2e/etc/passwd",
                   f"/{secret}/..%2f..%2fetc%2fpasswd", f"/{secret}/saved/../../etc/passwd",
                   f"/{secret}/saved/1.rtg", f"/{secret}/saved/-1.rtg", f"/{secret}/current.exe",
                   f"/{secret}/share.js/", f"/{secret}//etc/passwd", f"/{secret}/events/../x",
                   f"/x/{secret}/scan.json"]:
        status, body = scan_run.get(target)
        assert status == 404, target
        assert b"root:" not in body and b"KVRO" not in body


def test_the_page_speaks_the_browsers_language_on_a_phone(scan_run):
    driver = chromium(language="de", phone=True)
    try:
        driver.get(scan_run.url)
        wait_until(lambda: points(driver), what="the readings")
        assert driver.find_element(By.TAG_NAME, "h1").text == "Messung live"
        assert state(driver) in ("Messung von 30,0° bis 35,0°", "Fertig")
        assert "Bedingungen" in driver.find_element(By.TAG_NAME, "main").text
        assert "Idle" not in state(driver)
        # The axes' numbers as German writes them: a tick between 2 and 3 of the x axis.
        assert driver.execute_script(
            "return Chart.Ticks.formatters.numeric.call(kavroShare.chart.scales.x, 2.5, 1,"
            " [{value: 2}, {value: 2.5}, {value: 3}])") == "2,5"
        assert driver.execute_script(
            "return document.documentElement.scrollWidth <= window.innerWidth")
    finally:
        driver.quit()


def banner(driver):
    shown = driver.find_elements(By.CSS_SELECTOR, "#offline:not([hidden])")
    return shown[0].text if shown else ""


def test_the_page_says_when_sharing_has_ended(tmp_path, browser):
    """Restarted under a new secret on the same port, the page's address is gone for good;
    a server that is simply gone is taken for ended after a while, not tried for ever."""
    runs, drivers = [], []
    for name in ["restarted", "gone"]:
        (tmp_path / name).mkdir()
        runs.append(SharedRun(tmp_path / name, "scan", "--roi", "30:31", "--res", "0.5",
                              "--dwell", "0.2", "--out", tmp_path / name / "scan.rtg"))
        drivers.append(browser())
        drivers[-1].get(runs[-1].url)
    for driver in drivers:
        wait_until(lambda: points(driver), what="the readings")
    for run in runs:
        assert run.stop() == 0
    wait_until(lambda: "trying again" in banner(drivers[1]), what="the lost banner")
    again = tmp_path / "again"
    again.mkdir()
    second = SharedRun(again, "scan", "--roi", "30:31", "--res", "0.5", "--dwell", "0.2",
                       "--out", again / "second.rtg",
                       share=f"127.0.0.1:{urlsplit(runs[0].url).port}")
    try:
        for driver in drivers:
            wait_until(lambda: banner(driver) == "Sharing has ended. Ask for the new address.",
                       seconds=60, what="the ended banner")
    finally:
        assert second.stop() == 0


def scalar_page(driver, run):
    driver.get(run.url)
    rows = lambda: driver.find_elements(By.CSS_SELECTOR, "#scalar tr")
    return rows


@pytest.mark.parametrize("language, phone", [("en", False), ("de", True)])
def test_the_scalar_table_is_shared(tmp_path, browser, language, phone):
    run = SharedRun(tmp_path, "scalar", "--count-time", "0.5", "--repeat", "3",
                    "--out", tmp_path / "table.txt")
    try:
        driver = browser(language=language, phone=phone)
        rows = scalar_page(driver, run)
        wait_until(lambda: len(rows()) >= 2, what="a result in the table")
        measuring = {"en": "Measuring", "de": "Es wird gemessen"}[language]
        assert state(driver) == measuring
        wait_until(lambda: len(rows()) == 4, what="three results in the table")
        run.wait_for(rb"(stays up)")
        wait_until(lambda: state(driver) == {"en": "Finished", "de": "Fertig"}[language],
                   what="the end of the measurements")
        headings = [th.text for th in driver.find_elements(By.CSS_SELECTOR, "#scalar th")]
        assert headings[:3] == {"en": ["No.", "Rate [1/s]", "Detector HV [V]"],
                                "de": ["Nr.", "Zählrate [1/s]", "Zählrohrspannung [V]"]}[language]
        assert driver.find_element(By.ID, "scan-part").get_attribute("hidden") is not None
        # No empty headings; the chart has a point for each result.
        assert not driver.find_element(By.ID, "conditions-part").is_displayed()
        assert driver.execute_script(
            "return kavroShare.scalarChart.data.datasets[0].data.length") == 3
        path = urlsplit(run.url).path
        assert run.get(path + "table.txt") == (200, (tmp_path / "table.txt").read_bytes())
        status, workbook = run.get(path + "table.xlsx")
        assert status == 200 and zipfile.ZipFile(io.BytesIO(workbook)).namelist()
        assert {a.get_attribute("href").rsplit("/", 1)[1]
                for a in driver.find_elements(By.CSS_SELECTOR, "#downloads a")} >= {
                    "table.txt", "table.xlsx"}
        # The number and the rate first, where a phone shows them.
        if phone:
            rate = driver.find_element(By.CSS_SELECTOR, "#scalar tr:nth-child(2) td:nth-child(2)")
            assert rate.rect["x"] + rate.rect["width"] <= 390
    finally:
        assert run.stop() == 0


@pytest.mark.parametrize("language, start", [("en", "Plateau "), ("es", "Meseta de ")])
def test_the_scalar_series_fit_is_shared(tmp_path, browser, language, start):
    """An HV series: the page draws the plateau's fit and words its result line."""
    run = SharedRun(tmp_path, "scalar", "--count-time", "0.5", "--hv", "300:520:20")
    try:
        driver = browser(language=language)
        scalar_page(driver, run)
        run.wait_for(rb"(stays up)")
        result = driver.find_element(By.ID, "scalar-result")
        wait_until(lambda: result.is_displayed() and result.text.startswith(start),
                   what="the fit's result line")
        assert ("per 100 V" if language == "en" else "por 100 V") in result.text
        assert driver.execute_script(
            "return kavroShare.scalarChart.data.datasets[1].data.length") == 2
    finally:
        assert run.stop() == 0


def test_a_second_ctrl_c_ends_sharing(tmp_path):
    """The first stops the scan; the next, however soon, ends the program."""
    run = SharedRun(tmp_path, "scan", "--roi", "30:40", "--res", "0.5", "--dwell", "0.3",
                    "--out", tmp_path / "stopped.rtg")
    path = urlsplit(run.url).path
    wait_until(lambda: json.loads(run.get(path + "scan.json")[1])["angles"],
               what="the first reading")
    run.process.send_signal(signal.SIGINT)
    time.sleep(0.3)
    run.process.send_signal(signal.SIGINT)
    try:
        run.process.wait(timeout=30)
    finally:
        run.stop()
    assert run.process.returncode is not None
