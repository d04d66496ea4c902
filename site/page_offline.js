// Every page registers the site's service worker, which keeps the site for
// visits without a network (service_worker.js).
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service_worker.js').catch(() => {});
}
