// The shared page: draws scan.json as it grows. Updates come as server-sent events; where
// those fail, scan.json is polled.
'use strict';

const messages = {
  en: { title: 'Live scan', axis: 'Axis', conditions: 'Conditions', downloads: 'Downloads',
        png: 'Plot as PNG', offline: 'Connection lost; trying again ...', readings: 'readings',
        current: 'current scan', range: 'Range', step: 'Step', dwell: 'Dwell time',
        hv: 'Detector voltage', tube: 'Tube current', filter: 'Filter', thickness: 'Thickness',
        regions: 'Regions', comment: 'Comment', rate: 'Counting rate [1/s]',
        scalar: 'Scalar measurements', none: 'none' },
  de: { title: 'Messung live', axis: 'Achse', conditions: 'Bedingungen', downloads: 'Herunterladen',
        png: 'Diagramm als PNG', offline: 'Verbindung unterbrochen; neuer Versuch ...',
        readings: 'Messwerte', current: 'laufende Messung', range: 'Bereich', step: 'Schritt',
        dwell: 'Torzeit', hv: 'Zählrohrspannung', tube: 'Röhrenstrom', filter: 'Filter',
        thickness: 'Dicke', regions: 'Bereiche', comment: 'Kommentar',
        rate: 'Zählrate [1/s]', scalar: 'Einzelmessungen', none: 'keiner' },
  fr: { title: 'Mesure en direct', axis: 'Axe', conditions: 'Conditions',
        downloads: 'Téléchargements', png: 'Graphique en PNG',
        offline: 'Connexion perdue ; nouvel essai ...', readings: 'mesures',
        current: 'mesure en cours', range: 'Domaine', step: 'Pas', dwell: 'Temps de comptage',
        hv: 'Tension du détecteur', tube: 'Courant du tube', filter: 'Filtre',
        thickness: 'Épaisseur', regions: 'Zones', comment: 'Commentaire',
        rate: 'Taux de comptage [1/s]', scalar: 'Mesures ponctuelles', none: 'aucun' },
  es: { title: 'Medición en directo', axis: 'Eje', conditions: 'Condiciones',
        downloads: 'Descargas', png: 'Gráfico en PNG',
        offline: 'Conexión perdida; reintentando ...', readings: 'lecturas',
        current: 'medición actual', range: 'Rango', step: 'Paso', dwell: 'Tiempo de conteo',
        hv: 'Tensión del detector', tube: 'Corriente del tubo', filter: 'Filtro',
        thickness: 'Espesor', regions: 'Regiones', comment: 'Comentario',
        rate: 'Tasa de conteo [1/s]', scalar: 'Mediciones puntuales', none: 'ninguno' },
};

function chooseLanguage() {
  for (const tag of navigator.languages || [navigator.language || 'en']) {
    const code = String(tag).slice(0, 2).toLowerCase();
    if (messages[code]) return code;
  }
  return 'en';
}
const language = chooseLanguage();
const text = messages[language];
document.documentElement.lang = language;
for (const element of document.querySelectorAll('[data-text]'))
  element.textContent = text[element.dataset.text];

const axes = {
  angle: { title: '2θ [°]', convert: (deg) => deg },
  wavelength: { title: 'λ [pm]', convert: (deg, d) => 2 * d * Math.sin((deg / 2) * Math.PI / 180) },
  energy: { title: 'E [keV]',
            convert: (deg, d) => 1239.842 / (2 * d * Math.sin((deg / 2) * Math.PI / 180)) },
};
let axis = 'angle';
let scan = null;

// The plot's green behind everything (also in the PNG) and the evaluation's peak labels
// above their peaks.
const plotLook = {
  id: 'plotLook',
  beforeDraw(chart) {
    const { ctx, width, height } = chart;
    ctx.save();
    ctx.fillStyle = '#003f00';
    ctx.fillRect(0, 0, width, height);
    ctx.restore();
  },
  afterDatasetsDraw(chart) {
    if (!scan || !scan.peaks.length) return;
    const { ctx, scales } = chart;
    const d = spacing();
    ctx.save();
    ctx.fillStyle = '#ffff00';
    ctx.textAlign = 'center';
    ctx.font = '12px sans-serif';
    for (const peak of scan.peaks) {
      if (!peak.label) continue;
      const x = scales.x.getPixelForValue(axes[axis].convert(peak.angleDeg, d));
      const top = scales.y.getPixelForValue(peak.heightCps);
      ctx.fillText(peak.label, x, Math.max(top - 6, chart.chartArea.top + 12));
    }
    ctx.restore();
  },
};

const lime = '#00ff00';
const chart = new Chart(document.getElementById('plot'), {
  type: 'scatter',
  data: { datasets: [{ data: [], showLine: true, borderColor: lime, backgroundColor: lime,
                       borderWidth: 1.5, pointRadius: 0, tension: 0 }] },
  options: {
    animation: false, parsing: false, normalized: true, responsive: true,
    maintainAspectRatio: false, spanGaps: true,
    plugins: { legend: { display: false }, tooltip: { enabled: false } },
    scales: {
      x: { type: 'linear', title: { display: true, text: axes.angle.title, color: lime },
           ticks: { color: lime }, grid: { color: 'rgba(0,255,0,0.15)' } },
      y: { type: 'linear', beginAtZero: true,
           title: { display: true, text: text.rate, color: lime },
           ticks: { color: lime }, grid: { color: 'rgba(0,255,0,0.15)' } },
    },
  },
  plugins: [plotLook],
});

function spacing() {
  return (scan && scan.conditions && scan.conditions.crystalSpacingPm) || 282.01;
}

function drawPlot() {
  const convert = axes[axis].convert;
  const d = spacing();
  const angles = scan ? scan.angles : [];
  const rates = scan ? scan.rates : [];
  const points = new Array(angles.length);
  for (let i = 0; i < angles.length; ++i) points[i] = { x: convert(angles[i], d), y: rates[i] };
  if (axis === 'energy') points.reverse(); // increasing x for the line
  chart.data.datasets[0].data = points;
  chart.options.scales.x.title.text = axes[axis].title;
  chart.update('none');
  document.body.dataset.points = String(points.length);
}

function number(value, digits) {
  return value.toLocaleString(language, { maximumFractionDigits: digits });
}

function showConditions(c) {
  const list = document.getElementById('conditions');
  list.replaceChildren();
  if (!c) return;
  const rows = [
    [text.range, `${number(c.startDeg, 2)}° – ${number(c.endDeg, 2)}°`],
    [text.step, `${number(c.stepDeg, 2)}°`],
    [text.dwell, `${number(c.dwellS, 1)} s`],
    [text.hv, `${number(c.hvV, 0)} V`],
    [text.tube, `${number(c.tubeCurrentUA, 0)} µA`],
    [text.filter, c.filter === 'none' ? text.none : `${c.filter}, ${number(c.filterThicknessMm, 2)} mm`],
  ];
  if (c.regions.length)
    rows.push([text.regions, c.regions.map(([a, b]) => `${number(a, 2)}°–${number(b, 2)}°`).join(', ')]);
  if (c.comment) rows.push([text.comment, c.comment]);
  for (const [term, value] of rows) {
    const dt = document.createElement('dt');
    dt.textContent = term;
    const dd = document.createElement('dd');
    dd.textContent = value;
    list.append(dt, dd);
  }
}

function showScalar(rows) {
  const table = document.getElementById('scalar');
  table.replaceChildren();
  rows.forEach((row, i) => {
    const tr = document.createElement('tr');
    for (const cell of row) {
      const td = document.createElement(i < 2 ? 'th' : 'td');
      td.textContent = cell;
      tr.append(td);
    }
    table.append(tr);
  });
}

function showDownloads(downloads) {
  const list = document.getElementById('downloads');
  const key = JSON.stringify(downloads);
  if (list.dataset.key === key) return; // links under the pointer stay put
  list.dataset.key = key;
  list.replaceChildren();
  for (const d of downloads) {
    const item = document.createElement('li');
    const name = document.createElement('strong');
    name.textContent = d.path === 'current' ? `${d.name} (${text.current})` : d.name;
    item.append(name, ' ');
    for (const extension of ['rtg', 'txt', 'xlsx']) {
      const link = document.createElement('a');
      link.href = `${d.path}.${extension}`;
      link.download = `${d.name}.${extension}`;
      link.textContent = `.${extension}`;
      item.append(link);
    }
    list.append(item);
  }
}

function show(next) {
  scan = next;
  document.getElementById('state').textContent = scan.state;
  const scalar = scan.mode === 'scalar';
  document.getElementById('scan-part').hidden = scalar;
  document.getElementById('scalar-part').hidden = !scalar;
  document.getElementById('points').textContent = `${scan.angles.length} ${text.readings}`;
  drawPlot();
  showConditions(scan.conditions);
  showScalar(scan.scalar);
  showDownloads(scan.downloads);
  document.body.dataset.version = String(scan.version);
}

function online(yes) {
  document.getElementById('offline').hidden = yes;
}

// Polling for browsers or proxies where the event stream does not get through.
let polling = false;
async function poll() {
  polling = true;
  for (;;) {
    try {
      const reply = await fetch('scan.json', { cache: 'no-store' });
      if (reply.ok) {
        const next = await reply.json();
        if (!scan || next.version !== scan.version) show(next);
        online(true);
      }
    } catch (e) {
      online(false);
    }
    await new Promise((resolve) => setTimeout(resolve, 400));
  }
}

function listen() {
  if (!window.EventSource) return poll();
  const events = new EventSource('events');
  let everOpen = false;
  events.onopen = () => { everOpen = true; online(true); };
  events.onmessage = (event) => show(JSON.parse(event.data));
  events.onerror = () => {
    online(false);
    // A stream that never opened is blocked on the way (or the server is full): poll.
    if (!everOpen && !polling) {
      events.close();
      poll();
    }
  };
}

for (const input of document.querySelectorAll('input[name=axis]'))
  input.addEventListener('change', () => { axis = input.value; drawPlot(); });
document.getElementById('png').addEventListener('click', (event) => {
  event.currentTarget.href = chart.toBase64Image('image/png');
});

// For the browser tests and the benchmark: the chart and a timed redraw.
window.kavroShare = {
  chart,
  show,
  redrawMillis() {
    const start = performance.now();
    drawPlot();
    return performance.now() - start;
  },
};

listen();
