# SPDX-License-Identifier: MIT
"""Headless Chromium through Selenium for the web tests: a fresh profile, no
network beyond the files given, and the console and network logs kept."""
import json
import os
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def start(width=900, height=900):
    profile = tempfile.mkdtemp(prefix="hasse-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--hide-scrollbars", "--force-device-scale-factor=1",
                 "--user-data-dir=" + profile, "--window-size=%d,%d" % (width, height),
                 "--allow-file-access-from-files"):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.hasse_profile = profile
    return driver


def stop(driver):
    try:
        driver.quit()
    finally:
        shutil.rmtree(driver.hasse_profile, ignore_errors=True)


def console_errors(driver):
    return [e for e in driver.get_log("browser") if e["level"] in ("SEVERE", "ERROR")]


def requested_urls(driver, document):
    """Every URL the page `document` asked the network stack for (the
    browser's own new-tab page, loading beside it, is not asked)."""
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            params = message["params"]
            if params.get("documentURL", "").startswith(document):
                urls.append(params["request"]["url"])
    return urls


def settle(driver, timeout=30):
    """The frame after the last event, the layouts unpacked and a new step's
    picture built whole (it is built a part a frame)."""
    driver.set_script_timeout(timeout)
    driver.execute_async_script(
        "const done = arguments[0], v = window.hasseViewer;"
        "const wait = () => v.layout && !v.building ? requestAnimationFrame(() => requestAnimationFrame(done))"
        " : setTimeout(wait, 20); setTimeout(wait, 20);")


def wait_ready(driver, timeout=30):
    """The page's viewer has drawn its picture (a large one takes a few frames)."""
    from selenium.webdriver.support.ui import WebDriverWait

    WebDriverWait(driver, timeout).until(
        lambda d: d.execute_script("const v = document.querySelector('.hasse-view');"
                                   "return !!v && v.dataset.ready === '1'"))


def open_page(driver, page):
    """A page written to a file, opened and drawn, scrolled to its top."""
    driver.get("file://" + page)
    wait_ready(driver)
    driver.execute_script("window.scrollTo(0, 0)")
