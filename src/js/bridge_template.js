// The page's way to the shell: sends every call as a POST on the "ipc"
// scheme and, after one failure there, for good on the script-message channel.
;(function () {
  const processIpcMessage = __RAW_process_ipc_message_fn__
  const osName = __TEMPLATE_os_name__
  const fetchChannelDataCommand = __TEMPLATE_fetch_channel_data_command__
  // Kept out of the published function, whose source the page can read.
  const invokeKey = __TEMPLATE_invoke_key__
  const pageObject = window['__NAME_page_object__']
  let customProtocolIpcFailed = false
  const canUseCustomProtocol = osName !== 'android'

  function readAnswer(response, callback, error) {
    const callbackId =
      response.headers.get('__NAME_response_status_header__') === 'ok'
        ? callback
        : error
    const contentType = (response.headers.get('content-type') || '').split(',')[0]
    let body
    switch (contentType) {
      case 'application/json':
        body = response.json()
        break
      case 'text/plain':
        body = response.text()
        break
      default:
        body = response.arrayBuffer()
    }
    return body.then((data) => [callbackId, data])
  }

  // A call that cannot be written (a cycle, a BigInt, bad headers) is the
  // caller's fault, not the transport's: it fails alone and switches nothing.
  function failCall(error, failure) {
    Promise.resolve().then(() => {
      let text
      try {
        text = String(failure)
      } catch (_) {
        text = 'the call could not be written'
      }
      pageObject.runCallback(error, text)
    })
  }

  function sendOnScheme(message) {
    const { cmd, callback, error, payload, options } = message
    let address, init
    try {
      const { contentType, data } = processIpcMessage(payload)
      const headers = new Headers((options && options.headers) || {})
      headers.set('Content-Type', contentType)
      headers.set('__NAME_callback_header__', `${callback}`)
      headers.set('__NAME_error_header__', `${error}`)
      headers.set('__NAME_invoke_key_header__', invokeKey)
      address = pageObject.convertFileSrc(cmd, 'ipc')
      init = { method: 'POST', body: data, headers }
    } catch (failure) {
      failCall(error, failure)
      return
    }
    // Only the request and the reading of its answer may switch the page.
    new Promise((resolve) => resolve(fetch(address, init)))
      .then((response) => readAnswer(response, callback, error))
      .then(
        ([callbackId, data]) => {
          pageObject.runCallback(callbackId, data)
        },
        (failure) => {
          console.warn(
            'IPC custom protocol failed, using the message channel from now on',
            failure
          )
          customProtocolIpcFailed = true
          sendIpcMessage(message)
        }
      )
  }

  function sendOnChannel(message) {
    const { cmd, callback, error, payload, options } = message
    let data
    try {
      data = processIpcMessage({
        cmd,
        callback,
        error,
        options: {
          ...options,
          customProtocolIpcBlocked: customProtocolIpcFailed
        },
        payload,
        ['__NAME_invoke_key_field__']: invokeKey
      }).data
    } catch (failure) {
      failCall(error, failure)
      return
    }
    window.ipc.postMessage(data)
  }

  function sendIpcMessage(message) {
    if (
      !customProtocolIpcFailed &&
      (canUseCustomProtocol || message.cmd === fetchChannelDataCommand)
    ) {
      sendOnScheme(message)
    } else {
      sendOnChannel(message)
    }
  }

  Object.defineProperty(pageObject, 'postMessage', {
    value: sendIpcMessage,
    writable: false,
    enumerable: false,
    configurable: false
  })
})()
