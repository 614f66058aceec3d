// The browser's half of the page (zorbek_page.cpp): the query, the local
// storage, new tabs, full screen, the wake lock and the page's controls.
mergeInto(LibraryManager.library, {
  $ZorbekPage__deps: ['malloc'],
  $ZorbekPage: {
    parameters: null,       // [name, value] pairs of the query
    saver: false,           // the saver mode is shown
    fullScreenBySaver: false,
    wakeLock: null,
    // A text for the C++ side, which frees it.
    text: function (text) {
      const size = lengthBytesUTF8(text) + 1;
      const copy = _malloc(size);
      stringToUTF8(text, copy, size);
      return copy;
    },
    element: function (id) {
      return document.getElementById(id);
    },
    requestWakeLock: function () {
      if (!navigator.wakeLock || document.visibilityState !== 'visible') return;
      navigator.wakeLock.request('screen').then(function (lock) {
        if (ZorbekPage.saver) ZorbekPage.wakeLock = lock;
        else lock.release();
      }, function () {});
    },
    releaseWakeLock: function () {
      if (ZorbekPage.wakeLock) ZorbekPage.wakeLock.release().catch(function () {});
      ZorbekPage.wakeLock = null;
    },
    // The canvas's size in whole device pixels, so that each of its pixels
    // is one of the screen's.
    observeSize: function () {
      const canvas = ZorbekPage.element('arena');
      const give = function (width, height) {
        Module['_zorbek_resize'](width, height, Math.round(window.devicePixelRatio * 96));
      };
      if (typeof ResizeObserver !== 'undefined') {
        const observer = new ResizeObserver(function (entries) {
          const entry = entries[entries.length - 1];
          const ratio = window.devicePixelRatio;
          const width = Math.round(entry.contentRect.width * ratio);
          const height = Math.round(entry.contentRect.height * ratio);
          // The device box is exact where the CSS box times the ratio is not
          // whole; an emulated ratio (the developer tools') leaves it in CSS
          // pixels, so it is taken only where it agrees.
          const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
          if (box && Math.abs(box.inlineSize - width) <= 1 && Math.abs(box.blockSize - height) <= 1)
            give(box.inlineSize, box.blockSize);
          else give(width, height);
        });
        try {
          observer.observe(canvas, {box: 'device-pixel-content-box'});
        } catch (e) {
          observer.observe(canvas);
        }
      } else {
        const measure = function () {
          give(Math.round(canvas.clientWidth * window.devicePixelRatio),
               Math.round(canvas.clientHeight * window.devicePixelRatio));
        };
        window.addEventListener('resize', measure);
        measure();
      }
    },
    listen: function (id, event, handler) {
      ZorbekPage.element(id).addEventListener(event, handler);
    },
  },

  zorbek_parameter_count__deps: ['$ZorbekPage'],
  zorbek_parameter_count: function () {
    ZorbekPage.parameters = Array.from(new URLSearchParams(location.search).entries());
    return ZorbekPage.parameters.length;
  },

  zorbek_parameter__deps: ['$ZorbekPage'],
  zorbek_parameter: function (index, valueWanted) {
    return ZorbekPage.text(ZorbekPage.parameters[index][valueWanted ? 1 : 0]);
  },

  // A browser that keeps no storage for the page (a file opened in some
  // browsers, a private window) runs on the defaults.
  zorbek_stored_setting__deps: ['$ZorbekPage'],
  zorbek_stored_setting: function (key) {
    let value = null;
    try {
      value = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
    }
    return value === null ? 0 : ZorbekPage.text(value);
  },

  zorbek_store_setting: function (key, value) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    } catch (e) {
    }
  },

  zorbek_open_address: function (address) {
    window.open(UTF8ToString(address), '_blank', 'noopener');
  },

  zorbek_show_notice__deps: ['$ZorbekPage'],
  zorbek_show_notice: function (text) {
    const item = document.createElement('li');
    item.textContent = UTF8ToString(text);
    ZorbekPage.element('notice-list').appendChild(item);
    ZorbekPage.element('notices').hidden = false;
  },

  zorbek_toggle_full_screen: function () {
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    else if (document.documentElement.requestFullscreen)
      document.documentElement.requestFullscreen().catch(function () {});
  },

  zorbek_show_saver_mode__deps: ['$ZorbekPage'],
  zorbek_show_saver_mode: function (on) {
    ZorbekPage.saver = !!on;
    document.body.classList.toggle('saver', ZorbekPage.saver);
    if (on) {
      ZorbekPage.requestWakeLock();
      if (!document.fullscreenElement && document.documentElement.requestFullscreen) {
        // Refused without a user's gesture, as for a page opened in the saver mode.
        document.documentElement.requestFullscreen().then(function () {
          ZorbekPage.fullScreenBySaver = ZorbekPage.saver;
        }, function () {});
      }
    } else {
      ZorbekPage.releaseWakeLock();
      if (ZorbekPage.fullScreenBySaver && document.fullscreenElement)
        document.exitFullscreen().catch(function () {});
      ZorbekPage.fullScreenBySaver = false;
    }
  },

  zorbek_show_frames_per_second__deps: ['$ZorbekPage'],
  zorbek_show_frames_per_second: function (tenths) {
    const corner = ZorbekPage.element('fps');
    corner.hidden = false;
    corner.textContent = 'FPS: ' + (tenths / 10).toFixed(1);
  },

  zorbek_show_settings__deps: ['$ZorbekPage'],
  zorbek_show_settings: function (shown) {
    const panel = ZorbekPage.element('settings');
    // A browser without dialogs of its own shows the panel as a plain box.
    const open = panel.hasAttribute('open');
    if (shown && !open) {
      if (panel.showModal) panel.showModal();
      else panel.setAttribute('open', '');
    }
    if (!shown && open) {
      if (panel.close) panel.close();
      else panel.removeAttribute('open');
    }
  },

  zorbek_set_field__deps: ['$ZorbekPage'],
  zorbek_set_field: function (name, value) {
    ZorbekPage.element('field-' + UTF8ToString(name)).value = String(value >>> 0);
  },

  zorbek_field_text__deps: ['$ZorbekPage'],
  zorbek_field_text: function (name) {
    return ZorbekPage.text(ZorbekPage.element('field-' + UTF8ToString(name)).value);
  },

  zorbek_set_check__deps: ['$ZorbekPage'],
  zorbek_set_check: function (name, checked) {
    ZorbekPage.element('check-' + UTF8ToString(name)).checked = !!checked;
  },

  zorbek_check__deps: ['$ZorbekPage'],
  zorbek_check: function (name) {
    return ZorbekPage.element('check-' + UTF8ToString(name)).checked ? 1 : 0;
  },

  zorbek_set_slider__deps: ['$ZorbekPage'],
  zorbek_set_slider: function (name, position) {
    ZorbekPage.element('slider-' + UTF8ToString(name)).value = String(position);
  },

  zorbek_slider__deps: ['$ZorbekPage'],
  zorbek_slider: function (name) {
    return Number(ZorbekPage.element('slider-' + UTF8ToString(name)).value) | 0;
  },

  zorbek_start_page: function (version, gameSite) {
    const page = ZorbekPage;
    page.element('version').textContent = UTF8ToString(version);
    const link = page.element('game-site-link');
    link.href = link.textContent = UTF8ToString(gameSite);
    page.listen('open-settings', 'click', function () {
      Module['_zorbek_settings_open']();
    });
    page.listen('saver-mode', 'click', function () {
      Module['_zorbek_saver_mode'](1);
    });
    page.listen('full-screen', 'click', function () {
      _zorbek_toggle_full_screen();
    });
    page.listen('settings-form', 'submit', function (event) {
      event.preventDefault();
      Module['_zorbek_settings_ok']();
    });
    page.listen('settings-cancel', 'click', function () {
      Module['_zorbek_settings_cancel']();
    });
    page.listen('settings-default', 'click', function () {
      Module['_zorbek_settings_default']();
    });
    // Esc and the panel's own closing cancel it.
    page.listen('settings', 'cancel', function (event) {
      event.preventDefault();
      Module['_zorbek_settings_cancel']();
    });
    page.listen('notices-close', 'click', function () {
      page.element('notices').hidden = true;
    });
    document.addEventListener('fullscreenchange', function () {
      if (!document.fullscreenElement && page.fullScreenBySaver) Module['_zorbek_saver_mode'](0);
    });
    document.addEventListener('visibilitychange', function () {
      if (page.saver) page.requestWakeLock();
    });
    page.observeSize();
  },
  zorbek_start_page__deps: ['$ZorbekPage', 'zorbek_toggle_full_screen'],
});
