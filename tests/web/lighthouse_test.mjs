// Lighthouse's mobile audit of the page as a plain static server sends it (the test's
// server), with its default simulated slow 4G and slowed processor: one run. Prints the
// performance, accessibility and best-practices scores with the timings behind the
// first; the performance figures are measured, not asserted. Every audit of the other
// two categories that does not pass fails the test, listed by name.
import lighthouse from 'lighthouse';
import { fail, run, url, waiting } from './harness.mjs';

const CATEGORIES = ['performance', 'accessibility', 'best-practices'];

run(async ({ browser }) => {
  waiting('the Lighthouse audit');
  const port = Number(new URL(browser.wsEndpoint()).port);
  const result = await lighthouse(url, {
    port, output: 'json', logLevel: 'error', onlyCategories: CATEGORIES, maxWaitForLoad: 60000,
  });
  const lhr = result.lhr;
  if (lhr.runtimeError) fail(`Lighthouse: ${lhr.runtimeError.code}: ${lhr.runtimeError.message}`);
  const score = (id) => Math.round((lhr.categories[id].score ?? 0) * 100);
  const ms = (id) => {
    const a = lhr.audits[id];
    return a && typeof a.numericValue === 'number' ? `${(a.numericValue / 1000).toFixed(2)} s` : 'n/a';
  };
  console.log(`web test: Lighthouse mobile: performance ${score('performance')}, accessibility ` +
              `${score('accessibility')}, best practices ${score('best-practices')}`);
  const tbt = lhr.audits['total-blocking-time'];
  console.log(`web test: Lighthouse timings: first contentful paint ${ms('first-contentful-paint')}, ` +
              `largest ${ms('largest-contentful-paint')}, speed index ${ms('speed-index')}, ` +
              `total blocking time ${tbt ? tbt.numericValue.toFixed(0) : 'n/a'} ms, ` +
              `interactive ${ms('interactive')}`);
  if (process.env.MAZE_WEB_VERBOSE) {
    for (const id of ['largest-contentful-paint-element', 'lcp-lazy-loaded', 'long-tasks', 'bootup-time',
                      'network-requests', 'critical-request-chains']) {
      if (lhr.audits[id]) console.log(id, String(JSON.stringify(lhr.audits[id].details)).slice(0, 3000));
    }
  }
  const failing = [];
  for (const id of ['accessibility', 'best-practices']) {
    for (const ref of lhr.categories[id].auditRefs) {
      const a = lhr.audits[ref.id];
      if (ref.weight > 0 && a.score !== null && a.score < 1) failing.push(`${id}: ${a.id} (${a.title})`);
    }
  }
  if (failing.length) fail('Lighthouse audits that do not pass:\n  ' + failing.join('\n  '));
}, 'lighthouse test');
