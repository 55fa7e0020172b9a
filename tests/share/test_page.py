"""The shared page in a real browser, and the server's limits, during a simulated scan."""
import http.client
import io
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


def test_the_plot_grows_while_the_scan_runs(scan_run, first_browser):
    driver = first_browser
    driver.get(scan_run.url)
    first = wait_until(lambda: points(driver), what="the first reading on the page")
    wait_until(lambda: points(driver) > first, what="more readings")
    drawn = driver.execute_script("return kavroShare.chart.data.datasets[0].data.slice(0, 2)")
    assert 29.9 < drawn[0]["x"] < 33.1 and drawn[0]["y"] >= 0
    assert driver.find_element(By.ID, "state").text.startswith(("Scanning", "Repositioning"))


def test_a_download_is_the_saved_file_byte_for_byte(scan_run, browser, tmp_path):
    scan_run.wait_for(rb"(stays up)")
    downloads = tmp_path / "downloads"
    downloads.mkdir()
    driver = browser(downloads=downloads)
    driver.get(scan_run.url)
    link = wait_until(lambda: driver.find_elements(By.CSS_SELECTOR, "a[href='saved/0.rtg']"),
                      what="the saved scan's link")[0]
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
        assert "Bedingungen" in driver.find_element(By.TAG_NAME, "main").text
        assert driver.execute_script(
            "return document.documentElement.scrollWidth <= window.innerWidth")
    finally:
        driver.quit()


def test_the_scalar_table_is_shared(tmp_path, browser):
    run = SharedRun(tmp_path, "scalar", "--count-time", "0.2", "--repeat", "2")
    try:
        driver = browser()
        driver.get(run.url)
        rows = lambda: driver.find_elements(By.CSS_SELECTOR, "#scalar tr")
        wait_until(lambda: len(rows()) == 4, what="two results in the table")
        assert driver.find_element(By.ID, "scan-part").get_attribute("hidden") is not None
        run.wait_for(rb"(stays up)")
    finally:
        assert run.stop() == 0
