// The bridge script run in node with stand-ins for the page object, fetch and
// the message channel.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { readFileSync } from 'node:fs'
import { join } from 'node:path'
import { spawnSync } from 'node:child_process'

const sourceDir = process.env.OZC_SOURCE_DIR ?? new URL('../..', import.meta.url).pathname
const readSource = (path) => readFileSync(join(sourceDir, path), 'utf8')

// The page names as the program fills them in.
function pageNames() {
  const header = readSource('src/bridge/page_names.h')
  const values = new Map()
  for (const [, name, value] of header.matchAll(/constexpr std::string_view (k\w+) = "([^"]*)";/g))
    values.set(name, value)
  const names = []
  for (const [, placeholder, constant] of header.matchAll(/\{"(__NAME_\w+__)", (k\w+)\}/g))
    names.push([placeholder, values.get(constant)])
  assert.ok(names.length > 0)
  return { names, values }
}

const { names, values } = pageNames()
const fillNames = (text) => names.reduce((t, [placeholder, value]) => t.split(placeholder).join(value), text)
const scriptLiteral = (text) => `JSON.parse('${JSON.stringify(text).replace(/[\\']/g, '\\$&')}')`

const KEY = 'HelloWorld.-:+=^!/*?'
const PAGE_OBJECT = values.get('kPageObject')
const KEY_FIELD = values.get('kInvokeKeyField')
const SERIALIZE_HOOK = values.get('kSerializeHook')
const CALLBACK_HEADER = values.get('kCallbackHeader')
const ERROR_HEADER = values.get('kErrorHeader')
const KEY_HEADER = values.get('kInvokeKeyHeader')
const STATUS_HEADER = values.get('kResponseStatusHeader')

function renderBridgeScript(key) {
  let script = fillNames(readSource('src/js/bridge_template.js'))
  const replacements = [
    ['__RAW_process_ipc_message_fn__', fillNames(readSource('src/js/process_ipc_message.js'))],
    ['__TEMPLATE_os_name__', scriptLiteral('macos')],
    ['__TEMPLATE_fetch_channel_data_command__', scriptLiteral(values.get('kChannelFetchCommand'))],
    ['__TEMPLATE_invoke_key__', scriptLiteral(key)]
  ]
  for (const [placeholder, value] of replacements) script = script.split(placeholder).join(value)
  return script
}

const SCRIPT = renderBridgeScript(KEY)

// A page: the page object, a scripted fetch and a recording message channel.
function loadPage({ answers = [] } = {}) {
  const page = { requests: [], posted: [], callbacks: [], warnings: [] }
  const queue = [...answers]
  const window = {
    [PAGE_OBJECT]: {
      convertFileSrc: (name, scheme) => `${scheme}://localhost/${encodeURIComponent(name)}`,
      runCallback: (id, data) => page.callbacks.push([id, data])
    },
    ipc: { postMessage: (text) => page.posted.push(JSON.parse(text)) }
  }
  const fetch = async (url, init) => {
    page.requests.push({ url, init })
    const answer = queue.shift() ?? { throws: new TypeError('Load failed') }
    if (answer.throws) throw answer.throws
    return new Response(answer.body, { status: answer.status ?? 200, headers: answer.headers ?? {} })
  }
  const console = { warn: (...args) => page.warnings.push(args) }
  new Function('window', 'fetch', 'Headers', 'console', SCRIPT)(window, fetch, Headers, console)
  page.window = window
  page.send = (call) => window[PAGE_OBJECT].postMessage(call)
  return page
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 10))
const call = (extra = {}) => ({ cmd: 'plugin:webview|print', callback: 11, error: 22, payload: { a: 1 }, ...extra })

test('publishes postMessage as a fixed, hidden property whose source holds no key', () => {
  const page = loadPage()
  const descriptor = Object.getOwnPropertyDescriptor(page.window[PAGE_OBJECT], 'postMessage')
  assert.equal(typeof descriptor.value, 'function')
  assert.equal(descriptor.writable, false)
  assert.equal(descriptor.enumerable, false)
  assert.equal(descriptor.configurable, false)
  assert.ok(!descriptor.value.toString().includes(KEY))
  assert.ok(SCRIPT.includes(KEY))
})

test('sends a call as a POST on the ipc scheme with its headers', async () => {
  const page = loadPage({ answers: [{ headers: { [STATUS_HEADER]: 'ok' } }] })
  page.send(call({ cmd: 'plugin:window|set_title', options: { headers: { 'X-Extra': 'kept', [KEY_HEADER]: 'forged' } } }))
  await settle()
  assert.equal(page.requests.length, 1)
  const { url, init } = page.requests[0]
  assert.equal(url, 'ipc://localhost/plugin%3Awindow%7Cset_title')
  assert.equal(init.method, 'POST')
  assert.equal(init.body, '{"a":1}')
  assert.equal(init.headers.get('Content-Type'), 'application/json')
  assert.equal(init.headers.get(CALLBACK_HEADER), '11')
  assert.equal(init.headers.get(ERROR_HEADER), '22')
  assert.equal(init.headers.get(KEY_HEADER), KEY)
  assert.equal(init.headers.get('X-Extra'), 'kept')
})

test('routes answers by the response-status header and reads the body by content type', async () => {
  const bytes = (data) => Array.from(new Uint8Array(data))
  const cases = [
    { headers: { [STATUS_HEADER]: 'ok', 'content-type': 'application/json' }, body: '{"x":[1,2]}', id: 11, data: { x: [1, 2] } },
    { headers: { [STATUS_HEADER]: 'error', 'content-type': 'application/json' }, body: '"Command c not allowed by ACL"', id: 22, data: 'Command c not allowed by ACL' },
    { headers: { 'content-type': 'application/json' }, body: '"no status"', id: 22, data: 'no status' },
    { headers: { [STATUS_HEADER]: 'OK', 'content-type': 'text/plain' }, body: 'case matters', id: 22, data: 'case matters' },
    { status: 500, headers: { [STATUS_HEADER]: 'ok', 'content-type': 'text/plain' }, body: 'status ignored', id: 11, data: 'status ignored' },
    { headers: { [STATUS_HEADER]: 'ok', 'content-type': 'application/json,text/plain' }, body: '[3]', id: 11, data: [3] },
    { headers: { [STATUS_HEADER]: 'ok', 'content-type': 'application/json; charset=utf-8' }, body: '{}', id: 11, bytes: [123, 125] },
    { headers: { [STATUS_HEADER]: 'ok', 'content-type': 'application/octet-stream' }, body: new Uint8Array([0, 255]), id: 11, bytes: [0, 255] },
    { headers: { [STATUS_HEADER]: 'ok' }, body: 'ab', id: 11, bytes: [97, 98] }
  ]
  for (const answer of cases) {
    const page = loadPage({ answers: [answer] })
    page.send(call())
    await settle()
    assert.equal(page.callbacks.length, 1, JSON.stringify(answer.headers))
    const [id, data] = page.callbacks[0]
    assert.equal(id, answer.id, JSON.stringify(answer.headers))
    if (answer.bytes) {
      assert.ok(data instanceof ArrayBuffer)
      assert.deepEqual(bytes(data), answer.bytes)
    } else {
      assert.deepEqual(data, answer.data)
    }
    assert.equal(page.posted.length, 0)
  }
})

test('sends byte payloads as they are and everything else as JSON', async () => {
  const buffer = new Uint8Array([1, 2, 3]).buffer
  const hooked = { [SERIALIZE_HOOK]: () => 'from hook' }
  const cases = [
    { payload: new Uint8Array([1, 2]), octets: true },
    { payload: buffer, octets: true },
    { payload: new DataView(buffer), octets: true },
    { payload: [1, 'two'], octets: true },
    { payload: { n: 1, s: 'x' }, json: '{"n":1,"s":"x"}' },
    { payload: new Map([['k', 1]]), json: '{"k":1}' },
    { payload: { bytes: new Uint8Array([7, 8]), raw: buffer }, json: '{"bytes":[7,8],"raw":[1,2,3]}' },
    { payload: { inner: hooked }, json: '{"inner":"from hook"}' },
    { payload: { inherited: Object.create(hooked) }, json: '{"inherited":"from hook"}' },
    { payload: 'text', json: '"text"' },
    { payload: null, json: 'null' }
  ]
  for (const c of cases) {
    const page = loadPage({ answers: [{ headers: { [STATUS_HEADER]: 'ok' } }] })
    page.send(call({ payload: c.payload }))
    await settle()
    const { init } = page.requests[0]
    if (c.octets) {
      assert.equal(init.headers.get('Content-Type'), 'application/octet-stream')
      assert.equal(init.body, c.payload)
    } else {
      assert.equal(init.headers.get('Content-Type'), 'application/json')
      assert.equal(init.body, c.json)
    }
  }
})

test('one failed request switches the page to the message channel for good', async () => {
  const failures = [
    { throws: new TypeError('Load failed') },
    { headers: { [STATUS_HEADER]: 'ok', 'content-type': 'application/json' }, body: '{malformed' }
  ]
  for (const failure of failures) {
    const page = loadPage({ answers: [failure, { headers: { [STATUS_HEADER]: 'ok' } }] })
    page.send(call({ payload: { bytes: new Uint8Array([5]) } }))
    await settle()
    assert.equal(page.requests.length, 1)
    assert.equal(page.warnings.length, 1)
    assert.equal(page.callbacks.length, 0)
    assert.deepEqual(page.posted, [{
      cmd: 'plugin:webview|print',
      callback: 11,
      error: 22,
      options: { customProtocolIpcBlocked: true },
      payload: { bytes: [5] },
      [KEY_FIELD]: KEY
    }])

    page.send(call({ cmd: 'other', payload: new Uint8Array([9]), options: { headers: { 'X-H': 'v' } } }))
    await settle()
    assert.equal(page.requests.length, 1, 'no second request on the ipc scheme')
    assert.deepEqual(page.posted[1], {
      cmd: 'other',
      callback: 11,
      error: 22,
      options: { headers: { 'X-H': 'v' }, customProtocolIpcBlocked: true },
      payload: [9],
      [KEY_FIELD]: KEY
    })
  }
  // A page loaded anew tries the ipc scheme again.
  const reloaded = loadPage({ answers: [{ headers: { [STATUS_HEADER]: 'ok' } }] })
  reloaded.send(call())
  await settle()
  assert.equal(reloaded.requests.length, 1)
  assert.equal(reloaded.posted.length, 0)
})

test('a payload that cannot be written as JSON fails through the error callback on both roads', async () => {
  const cyclic = { name: 'loop' }
  cyclic.self = cyclic
  const payloads = [['cyclic', cyclic, /circular/i], ['BigInt', { n: 10n }, /BigInt/]]
  for (const [label, payload, text] of payloads) {
    // Scheme road: nothing is sent, the transport stays, the next call still goes on the scheme.
    const page = loadPage({ answers: [{ headers: { [STATUS_HEADER]: 'ok' } }] })
    page.send(call({ payload }))
    await settle()
    assert.equal(page.requests.length, 0, label)
    assert.equal(page.callbacks.length, 1, label)
    assert.equal(page.callbacks[0][0], 22, label)
    assert.equal(typeof page.callbacks[0][1], 'string', label)
    assert.match(page.callbacks[0][1], text, label)
    assert.deepEqual([page.posted, page.warnings], [[], []], label)
    page.send(call())
    await settle()
    assert.equal(page.requests.length, 1, label)
    assert.deepEqual(page.callbacks[1], [11, new ArrayBuffer(0)], label)

    // Channel road, once a failed request has switched the page.
    const switched = loadPage({ answers: [{ throws: new TypeError('Load failed') }] })
    switched.send(call())
    await settle()
    assert.equal(switched.posted.length, 1, label)
    switched.send(call({ payload }))
    await settle()
    assert.equal(switched.posted.length, 1, label)
    assert.equal(switched.callbacks.length, 1, label)
    assert.equal(switched.callbacks[0][0], 22, label)
    assert.match(switched.callbacks[0][1], text, label)
    switched.send(call())
    await settle()
    assert.equal(switched.posted.length, 2, label)
  }
})

test('headers or a hook that fail settle through the error callback without switching', async () => {
  const throwsBare = { [SERIALIZE_HOOK]: () => { throw Object.create(null) } }
  const cases = [
    [{ options: { headers: { 'Bad Name': 'x' } } }, /TypeError/],
    [{ payload: { inner: throwsBare } }, /could not be written/]
  ]
  for (const [extra, text] of cases) {
    const page = loadPage({ answers: [{ headers: { [STATUS_HEADER]: 'ok' } }] })
    page.send(call(extra))
    await settle()
    assert.equal(page.requests.length, 0)
    assert.equal(page.callbacks.length, 1)
    assert.equal(page.callbacks[0][0], 22)
    assert.match(page.callbacks[0][1], text)
    page.send(call())
    await settle()
    assert.equal(page.requests.length, 1)
    assert.equal(page.posted.length, 0)
  }
})

test('a retry on the channel that cannot be written settles through the error callback', async () => {
  // Options are sent whole only on the channel, so the retry is the first to meet the cycle.
  const options = { headers: { 'X-H': 'v' } }
  options.self = options
  const page = loadPage({ answers: [{ throws: new TypeError('Load failed') }] })
  page.send(call({ options }))
  await settle()
  assert.equal(page.requests.length, 1)
  assert.equal(page.warnings.length, 1)
  assert.equal(page.posted.length, 0)
  assert.equal(page.callbacks.length, 1)
  assert.equal(page.callbacks[0][0], 22)
  assert.match(page.callbacks[0][1], /circular/i)
})

test('a failing runCallback does not switch the page', () => {
  // Run in a process of its own: the callback's failure is left unhandled, as in a page.
  const child = `
    const requests = [], posted = [], warnings = []
    let unhandled = 0
    process.on('unhandledRejection', () => { unhandled += 1 })
    const window = {
      [process.env.PAGE_OBJECT]: {
        convertFileSrc: (name, scheme) => scheme + '://localhost/' + encodeURIComponent(name),
        runCallback: () => { throw new Error('page callback broke') }
      },
      ipc: { postMessage: (text) => posted.push(text) }
    }
    const fetch = async (url) => {
      requests.push(url)
      return new Response('1', { headers: { [process.env.STATUS_HEADER]: 'ok', 'content-type': 'application/json' } })
    }
    const console = { warn: (...args) => warnings.push(args) }
    new Function('window', 'fetch', 'Headers', 'console', process.env.SCRIPT)(window, fetch, Headers, console)
    const send = window[process.env.PAGE_OBJECT].postMessage
    send({ cmd: 'c', callback: 1, error: 2, payload: {} })
    setTimeout(() => {
      send({ cmd: 'c', callback: 1, error: 2, payload: {} })
      setTimeout(() => {
        process.stdout.write(JSON.stringify({ requests: requests.length, posted: posted.length, warnings: warnings.length, unhandled }))
      }, 20)
    }, 20)
  `
  const run = spawnSync(process.execPath, ['-e', child], {
    env: { ...process.env, SCRIPT, PAGE_OBJECT, STATUS_HEADER },
    encoding: 'utf8'
  })
  assert.equal(run.status, 0, run.stderr)
  assert.deepEqual(JSON.parse(run.stdout), { requests: 2, posted: 0, warnings: 0, unhandled: 2 })
})

test('the rendered literals parse back to their values', () => {
  assert.equal(eval(scriptLiteral('macos')), 'macos')
  assert.equal(eval(scriptLiteral("it's \\ \"quoted\"\n")), "it's \\ \"quoted\"\n")
  assert.ok(SCRIPT.includes(`JSON.parse('"macos"')`))
})
